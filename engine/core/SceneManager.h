#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Multicast.h"

namespace kesto::engine {

// A loaded scene: its id (new at every load) and its name.
struct SceneHandle {
    int id = -1;
    std::string name;
    bool IsValid() const { return id >= 0; }
};

enum class LoadSceneMode { Single };

// Scenes are builder functions registered by name. Loading one is carried out in the
// scene-load phase of a later frame: every object not kept across loads is destroyed, the
// builder runs, the new components wake, then sceneLoaded is raised. UI thread only.
class SceneManager {
public:
    using Builder = std::function<void()>;

    static void Register(const std::string& name, Builder builder);
    static bool IsRegistered(const std::string& name);

    // Asks for a load in the scene-load phase of the next frame; a later request wins.
    static void LoadScene(const std::string& name);
    // Carries out a load at once (the first scene, before the first frame).
    static void LoadSceneNow(const std::string& name);
    // Frame phase: carries out the pending load, if any.
    static void LoadPending();

    static SceneHandle ActiveScene();
    static Multicast<SceneHandle, LoadSceneMode>& SceneLoaded();

    static void Reset();
};

}  // namespace kesto::engine
