/*
 * Keeps one process-wide table of scene builders and at most one waiting request. LoadScene only
 * notes a name and the frame; LoadPending later hands that name to LoadSceneNow, which empties the
 * world, runs the builder and then tells the trace and the sceneLoaded subscribers.
 */
#include "engine/core/SceneManager.h"

#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"

namespace kesto::engine {

namespace {
struct SceneState {
    std::map<std::string, SceneManager::Builder> builders;
    std::optional<std::string> pending;
    std::int64_t pendingSince = 0;  // frame in which the load was asked for
    SceneHandle active;
    int nextId = 1;
    Multicast<SceneHandle, LoadSceneMode> sceneLoaded;
};

SceneState& Scenes() {
    static SceneState state;
    return state;
}
}  // namespace

void SceneManager::Register(const std::string& name, Builder builder) { Scenes().builders[name] = std::move(builder); }

bool SceneManager::IsRegistered(const std::string& name) { return Scenes().builders.count(name) != 0; }

void SceneManager::LoadScene(const std::string& name) {
    Scenes().pending = name;
    // A request made in frame 10 is passed over while the count is 10 and carried out once it
    // reaches 11.
    Scenes().pendingSince = Time::FrameCount();
}

void SceneManager::LoadSceneNow(const std::string& name) {
    auto& s = Scenes();
    auto found = s.builders.find(name);
    if (found == s.builders.end()) {
        Log::Error("Scene not found: " + name);
        return;
    }
    // Comes after the lookup, so an unknown name leaves the current scene standing.
    World::DestroyUnkeptRoots();
    SceneHandle handle{s.nextId++, name};
    s.active = handle;
    // Must precede the builder, because World::CreateObject stamps each new object with this id.
    World::SetCurrentSceneId(handle.id);
    {
        World::ActivationBatch batch;
        // The copy keeps the running function intact if the builder registers its own name again.
        Builder builder = found->second;
        builder();
    }
    Trace::Emit([&] { return Trace::Json{{"ev", "scene"}, {"name", name}}; });
    s.sceneLoaded.Invoke(handle, LoadSceneMode::Single);
}

void SceneManager::LoadPending() {
    auto& s = Scenes();
    // A load asked for in this frame is carried out in the next one.
    if (!s.pending || s.pendingSince >= Time::FrameCount()) return;
    std::string name = *s.pending;
    // Cleared before the load, so that a LoadScene call made by the builder or a waking component
    // stays pending.
    s.pending.reset();
    LoadSceneNow(name);
}

SceneHandle SceneManager::ActiveScene() { return Scenes().active; }

Multicast<SceneHandle, LoadSceneMode>& SceneManager::SceneLoaded() { return Scenes().sceneLoaded; }

// Builders stay registered and ids keep counting up.
void SceneManager::Reset() {
    auto& s = Scenes();
    s.pending.reset();
    s.active = SceneHandle{};
    s.sceneLoaded.Clear();
}

}  // namespace kesto::engine
