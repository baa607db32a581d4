#pragma once

namespace kesto {
class VideoSceneUIManager;
}

namespace kesto::scenes {

// The scenario command `invariants on`: from then on, at the end of every frame of the catalogue
// scene, at most one dialog is shown, the overlay is shown exactly when a dialog is, and the
// player is open exactly when its input handler is active. A breach is the trace event
// `invariant` with `ok: false` and what broke; every 6000 checked frames (and on a frame over
// 700 ms of real time) `invariant` reports `frames` and `slowest_ms`, the longest real frame.
class InvariantWatch {
public:
    static void RegisterScenarioCommand();
    // Puts the watch into the catalogue scene being built.
    static void AddToScene(VideoSceneUIManager* player);
};

}  // namespace kesto::scenes
