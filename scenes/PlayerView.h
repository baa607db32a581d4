#pragma once

namespace kesto::engine {
class Canvas;
class GameObject;
class ScrollView;
}  // namespace kesto::engine

namespace kesto {
class VideoSceneUIManager;
}

namespace kesto::scenes {

// The full-screen video player of the catalogue scene, laid out for a 1280x720 landscape screen:
// the panel with the video picture and its controls, the player wrapper with the video-player
// component, the touch effect over the catalogue and the two back-key handlers.
class PlayerView {
public:
    // What the player screen needs of the catalogue; any of it may be absent.
    struct CatalogueParts {
        engine::GameObject* playlistObject = nullptr;
        engine::Canvas* thumbnailCanvas = nullptr;
        engine::ScrollView* mainPanelScrollRect = nullptr;
    };

    // Builds the player under `canvas` (above what is on it so far) and its handlers at the
    // scene's root; the panel starts closed.
    static VideoSceneUIManager* Build(engine::GameObject* canvas, const CatalogueParts& catalogue);
};

}  // namespace kesto::scenes
