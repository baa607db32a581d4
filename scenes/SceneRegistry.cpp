#include "scenes/SceneRegistry.h"

#include "app/Master.h"
#include "app/SceneDelegates.h"
#include "engagement/BackGroundMusic.h"
#include "engine/AudioSourceComponent.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "scenes/DialogScenarioCommands.h"
#include "scenes/DialogTemplates.h"
#include "scenes/PlayerView.h"

namespace kesto::scenes {

using engine::GameObject;
using engine::SceneManager;

namespace {

void BuildStart() {
    GameObject::Create("Master")->AddComponent<Master>();
    // Start-up initialises the music, so it must exist in the first scene; it plays across every
    // later scene, so its object is kept.
    auto* music = GameObject::Create("BackGroundMusic");
    GameObject::DontDestroyOnLoad(music);
    auto* source = music->AddComponent<engine::AudioSourceComponent>();
    music->AddComponent<BackGroundMusic>()->bgMusicSource = source;
}

void BuildRhyme() {
    // The catalogue scene: the playlist with its media items, the player screen and its seek bar,
    // the main-screen controls and the back-key handlers are built here as they land.
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::RectTransform>();
    PlayerView::Build(canvas, {});
    // Last on the canvas, so that dialogs, toast and pop-in lie on top of the catalogue.
    DialogTemplates::BuildDialogLayer(canvas);
}

}  // namespace

void RegisterScenes() {
    DialogTemplates::Register();
    SceneManager::Register(FIRST_SCENE, BuildStart);
    SceneManager::Register(SceneDelegates::MAIN_SCENE, BuildRhyme);
}

void RegisterScenarioCommands() { DialogScenarioCommands::Register(); }

}  // namespace kesto::scenes
