#include "config/SceneDelegates.h"

namespace kesto {

using engine::SceneManager;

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

void SceneDelegates::ResetForTest() {
    mainScene.Clear();
    mainSceneLoaded.Clear();
    current = engine::SceneHandle{};
    subscribed = false;
}

void SceneDelegates::EnsureSubscribed() {
    if (subscribed) return;
    subscribed = true;
    SceneManager::SceneLoaded().Subscribe(&mainSceneLoaded, &SceneDelegates::OnSceneLoaded);
}

void SceneDelegates::OnSceneLoaded(engine::SceneHandle scene, engine::LoadSceneMode /*mode*/) {
    current = scene;
    if (scene.name != MAIN_SCENE) return;
    mainSceneLoaded.Invoke();
    mainScene.Invoke();
}

}  // namespace kesto
