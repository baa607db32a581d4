#include "scenes/SceneRegistry.h"

#include "app/Master.h"
#include "app/SceneDelegates.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "scenes/CatalogueView.h"

namespace kesto::scenes {

using engine::GameObject;
using engine::SceneManager;

namespace {

void BuildStart() {
    GameObject::Create("Master")->AddComponent<Master>();
    // The background-music component goes on this object with the music itself; start-up
    // initialises it, so it must exist in the first scene.
    GameObject::Create("BackGroundMusic");
}

void BuildRhyme() {
    // The catalogue scene: the playlist with its media items, the player screen and its seek bar,
    // the dialog manager with its templates, the main-screen controls and the back-key handlers
    // are built here as they land.
    BuildCatalogueView(nullptr);
}

}  // namespace

void RegisterScenes() {
    SceneManager::Register(FIRST_SCENE, BuildStart);
    SceneManager::Register(SceneDelegates::MAIN_SCENE, BuildRhyme);
    RegisterCatalogueTemplates();
}

}  // namespace kesto::scenes
