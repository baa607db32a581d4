#pragma once

#include "engine/core/Component.h"

namespace kesto {

class VideoSceneUIManager;

// The desktop's keys in the open player, the same as its buttons: Space plays or pauses, Left
// and Right seek back and forward (where the seek buttons are shown), N and P go to the next and the previous video. It sits on the
// player's back-key handler, which is active only while the player is open. UI thread.
class PlayerKeyboard : public engine::Component {
public:
    // Set in the scene.
    VideoSceneUIManager* videoSceneUIManager = nullptr;

    void Update() override;
};

}  // namespace kesto
