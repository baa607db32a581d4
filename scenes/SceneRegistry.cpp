#include "scenes/SceneRegistry.h"

#include "app/Master.h"
#include "catalogue/Playlist.h"
#include "config/SceneDelegates.h"
#include "dialogs/Toast.h"
#include "engagement/BackGroundMusic.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/media/AudioSourceComponent.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "scenes/CatalogueView.h"
#include "scenes/DialogScenarioCommands.h"
#include "scenes/DialogTemplates.h"
#include "scenes/GrownupsTemplates.h"
#include "scenes/InternalAdTemplate.h"
#include "scenes/InvariantWatch.h"
#include "scenes/PlayerView.h"
#include "scenes/PushScenarioCommands.h"
#include "scenes/ScreenTimeView.h"
#include "screentime/ScreenTime.h"
#include "sdk/adserver/AdScenarioCommands.h"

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
    // The catalogue scene: the catalogue with its playlist, the player screen over it with the
    // back-key handlers, the main-screen controls and the dialogs. The
    // playlist finds the player when it wakes, so the player's object comes first.
    GameObject* playerObject = PlayerView::BuildVideoPlayer();
    BuildCatalogueScene(playerObject, PlayerScreen::Built);
}

}  // namespace

Playlist* BuildCatalogueScene(GameObject* playerObject, PlayerScreen screen) {
    GameObject* canvas = GameObject::Create("Canvas");
    // Laid out for 1280x720 and scaled to the window, as is the player over it.
    auto* catalogueCanvas = canvas->AddComponent<engine::Canvas>(0, engine::CanvasScale::ScaleWithScreenSize);
    canvas->AddComponent<engine::RectTransform>()->SetStretched();
    Playlist* playlist = BuildCatalogueView(canvas, playerObject);
    if (screen == PlayerScreen::Built) {
        playlist->videoSceneUiManager =
            PlayerView::Build({playlist->gameObject(), catalogueCanvas, playlist->bigThumbnailParent}, playerObject);
        InvariantWatch::AddToScene(playlist->videoSceneUiManager);
        ScreenTimeView::Build(playlist->videoSceneUiManager, playerObject);
    }
    GrownupsTemplates::BuildMainScreenControls(canvas);
    GameObject* dialogCanvas = DialogTemplates::BuildDialogLayer();
    playlist->toastMessenger = dialogCanvas->Find("Toast")->GetComponent<ui::dialogs::Toast>();
    return playlist;
}

void RegisterScenes() {
    Master::HandOutManagers();
    DialogTemplates::Register();
    InternalAdTemplate::Register();
    GrownupsTemplates::Register();
    SceneManager::Register(FIRST_SCENE, BuildStart);
    SceneManager::Register(SceneDelegates::MAIN_SCENE, BuildRhyme);
    RegisterCatalogueTemplates();
}

void RegisterScenarioCommands() {
    DialogScenarioCommands::Register();
    PushScenarioCommands::Register();
    InvariantWatch::RegisterScenarioCommand();
    screentime::ScreenTime::RegisterScenarioCommand();
    sdk::adserver::AdScenarioCommands::Register();
}

}  // namespace kesto::scenes
