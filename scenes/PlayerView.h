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

    // The canvas of the player: above the catalogue's, so that switching the catalogue's canvas
    // off leaves the player on screen.
    static constexpr int SORT_ORDER = 10;

    // The player wrapper with the video-player component, "VideoPlayer" at the scene's root.
    static engine::GameObject* BuildVideoPlayer();

    // Builds the player on its own canvas "PlayerCanvas" and its back-key handlers at the
    // scene's root, with the wrapper on `playerObject`; the panel starts closed.
    static VideoSceneUIManager* Build(const CatalogueParts& catalogue, engine::GameObject* playerObject);
};

}  // namespace kesto::scenes
