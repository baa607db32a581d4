#pragma once

namespace kesto {
class VideoSceneUIManager;
namespace engine {
class GameObject;
}
namespace screentime {
class ScreenTime;
}
}  // namespace kesto

namespace kesto::scenes {

// Screen time in the catalogue scene, laid out for a 1280x720 landscape screen: its own canvas
// "RestCanvas" between the player and the dialogs, with the rest screen (hidden until the app
// rests) and the small notice shown over the player before the time runs out, and the counting
// component "ScreenTime" that watches the player.
class ScreenTimeView {
public:
    // Above the player's canvas, so the rest screen covers it; below the dialogs', so the
    // parental gate and the settings show over the rest screen.
    static constexpr int SORT_ORDER = 15;

    static screentime::ScreenTime* Build(VideoSceneUIManager* playerScreen, engine::GameObject* playerObject);
};

}  // namespace kesto::scenes
