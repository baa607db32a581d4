#pragma once

#include <functional>

#include "engine/core/Multicast.h"
#include "engine/core/SceneManager.h"

namespace kesto {

// Turns the platform's scene-loaded notification into two lists of callbacks that run every
// time the catalogue scene "Rhyme" has loaded, the first load included. It subscribes itself to
// the notification at its first use and stays subscribed. UI thread only.
class SceneDelegates {
public:
    static constexpr const char* MAIN_SCENE = "Rhyme";

    using OnSceneLoad = std::function<void()>;

    // The event callers subscribe to and unsubscribe from; runs after onMainSceneLoaded.
    static engine::Multicast<>& MainScene();
    // The plain list the master appends its hooks to; runs first.
    static engine::Multicast<>& onMainSceneLoaded();
    // The scene that loaded last, whatever its name.
    static engine::SceneHandle currentScene();

private:
    static void EnsureSubscribed();
    static void OnSceneLoaded(const engine::SceneHandle& scene, engine::LoadSceneMode mode);
};

}  // namespace kesto
