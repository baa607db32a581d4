/*
 * Remembers the scene that loaded last and runs two callback lists whenever that scene is the
 * catalogue. Each public accessor first makes sure the load notification is hooked, so a scene
 * loaded before the first use goes unrecorded.
 */
#include "config/SceneDelegates.h"

#include "engine/core/StaticResets.h"

namespace kesto {

using engine::SceneManager;

namespace {

engine::Multicast<> mainScene;
engine::Multicast<> mainSceneLoaded;
engine::SceneHandle current;
bool subscribed = false;

// No listeners, no scene, not subscribed: the engine forgets its subscribers when it shuts down.
[[maybe_unused]] const bool resetRegistered = engine::StaticResets::Register(engine::StaticResets::Layer::App, [] {
    mainScene.Clear();
    mainSceneLoaded.Clear();
    current = engine::SceneHandle{};
    // Lets the next use subscribe again; with the flag still set, neither list would run after a
    // reset.
    subscribed = false;
});

}  // namespace

engine::Multicast<>& SceneDelegates::MainScene() {
    EnsureSubscribed();
    return mainScene;
}

engine::Multicast<>& SceneDelegates::onMainSceneLoaded() {
    EnsureSubscribed();
    return mainSceneLoaded;
}

engine::SceneHandle SceneDelegates::currentScene() {
    EnsureSubscribed();
    return current;
}

void SceneDelegates::EnsureSubscribed() {
    if (subscribed) return;
    subscribed = true;
    SceneManager::SceneLoaded().Subscribe(&mainSceneLoaded, &SceneDelegates::OnSceneLoaded);
}

void SceneDelegates::OnSceneLoaded(const engine::SceneHandle& scene, engine::LoadSceneMode /*mode*/) {
    // Recorded before the callbacks run, so they already see the new scene.
    current = scene;
    if (scene.name != MAIN_SCENE) return;
    mainSceneLoaded.Invoke();
    mainScene.Invoke();
}

}  // namespace kesto
