/*
 * Turns a back press into the player screen's home button action, whatever the repeat count;
 * without a screen it only logs.
 */
#include "player/PlayerSceneUserInput.h"

#include "engine/core/Log.h"
#include "player/VideoSceneUIManager.h"

namespace kesto {

void PlayerSceneUserInput::OnEscapePress(int /*repeatCount*/) {
    if (!videoSceneUIManager) {
        engine::Log::Error("PlayerSceneUserInput: no player screen to close");
        return;
    }
    videoSceneUIManager->OnHomeButtonClicked();
}

}  // namespace kesto
