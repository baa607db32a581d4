#pragma once

#include "services/UserInput.h"

namespace kesto {

class VideoSceneUIManager;

// The back key while the video player is open: it closes the player. It keeps its own repeat
// window, so a back press right after the player closed reaches the catalogue's handler as a
// first press. UI thread.
class PlayerSceneUserInput : public UserInput {
public:
    // Set in the scene.
    VideoSceneUIManager* videoSceneUIManager = nullptr;

    void OnEscapePress(int repeatCount) override;
};

}  // namespace kesto
