#include "player/PlayerKeyboard.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "player/VideoSceneUIManager.h"

namespace kesto {

namespace {
bool Present(engine::GameObject* button) { return button && button->activeSelf(); }
}  // namespace

void PlayerKeyboard::Update() {
    using engine::Input;
    using engine::Key;
    VideoSceneUIManager* screen = videoSceneUIManager;
    if (!screen) return;
    if (Input::GetKeyDown(Key::Space)) screen->OnPlayPauseButtonClicked();
    // The seek keys work where the seek buttons are there (the remote settings may hide them).
    if (Input::GetKeyDown(Key::Left) && Present(screen->seekBack)) screen->SeekBack();
    if (Input::GetKeyDown(Key::Right) && Present(screen->seekForward)) screen->SeekForward();
    if (Input::GetKeyDown(Key::N)) screen->OnDirectionButtonClicked(1);
    if (Input::GetKeyDown(Key::P)) screen->OnDirectionButtonClicked(0);
}

}  // namespace kesto
