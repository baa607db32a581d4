#include "app/Master.h"

#include <charconv>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/AdServicesSetup.h"
#include "catalogue/DownloadService.h"
#include "catalogue/FileUtils.h"
#include "config/AppGlobalConst.h"
#include "config/ManagerLocator.h"
#include "config/SceneDelegates.h"
#include "dialogs/Dialogs.h"
#include "engagement/AnalyticsScript.h"
#include "engagement/BackGroundMusic.h"
#include "engagement/Sounds.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Trace.h"
#include "engine/platform/Application.h"
#include "engine/store/Files.h"
#include "promo/PromoApps.h"
#include "push/CloudMessaging.h"
#include "sdk/messaging/PushInbox.h"
#include "storage/LocalStorage.h"
#include "storage/UserSetting.h"

namespace kesto {

using engine::Application;
using engine::Log;

namespace {

// The shortest text that reads back as the same float: 1 for 1.0, 1.5 for 1.5.
std::string FloatText(float value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// Marks each step of start-up in the trace, so its order can be followed in a run.
void TraceStep(const char* step) {
    engine::Trace::Emit([&] { return engine::Trace::Json{{"ev", "startup"}, {"step", step}}; });
}

}  // namespace

Master::Master() = default;
Master::~Master() = default;

AnalyticsScript* Master::analytics() {
    if (!_analytics) _analytics = gameObject()->AddComponent<AnalyticsScript>();
    return _analytics;
}

CloudMessaging* Master::messaging() {
    if (!_messaging) _messaging = std::make_unique<CloudMessaging>([this] { return dialogs(); });
    return _messaging.get();
}

IDownloadService* Master::downloader() {
    if (!_downloader) _downloader = std::make_unique<DownloadService>(*this);
    return _downloader.get();
}

Sounds* Master::sounds() {
    if (!_sounds) _sounds = std::make_unique<Sounds>();
    return _sounds.get();
}

UserSetting* Master::usersettings() {
    if (!_usersettings) {
        _usersettings = std::make_unique<UserSetting>();
        _musicSwitched = _usersettings->bgMusicSwitched.Listen(this, &Master::ResumeOrPauseBackGroundMusic);
    }
    return _usersettings.get();
}

ui::dialogs::Dialogs* Master::dialogs() const { return _dialogs.Get(); }

void Master::RegisterDialogs(ui::dialogs::Dialogs* dialogs) { _dialogs.Set(dialogs); }

void Master::HandOutManagers() {
    ManagerLocator<AnalyticsScript>::Provide([] { return instance()->analytics(); });
    ManagerLocator<IDownloadService>::Provide([] { return instance()->downloader(); });
    ManagerLocator<ui::dialogs::Dialogs>::Provide([] { return instance()->dialogs(); });
    ManagerLocator<ui::dialogs::Dialogs>::OnAnnounce(
        [](ui::dialogs::Dialogs* dialogs) { instance()->RegisterDialogs(dialogs); });
    ManagerLocator<Sounds>::Provide([] { return instance()->sounds(); });
    ManagerLocator<UserSetting>::Provide([] { return instance()->usersettings(); });
    ManagerLocator<promo::PromoApps>::Provide([] { return instance()->promo(); });
}

void Master::OnPromoLoaded(const promo::PromoAppList& apps) { _promoApps = apps; }

engine::RoutineHandle Master::StartRoutine(engine::Routine routine) {
    return Component::StartRoutine(std::move(routine));
}

void Master::StopRoutine(const engine::RoutineHandle& routine) { Component::StopRoutine(routine); }

namespace {

// Whole-file writes of the data folder, the promo cache and the push inbox cut short by a kill
// leave their temporaries there too; the video folders are FileUtils' own.
void RemoveOtherStaleTemporaries() {
    const std::filesystem::path data = Application::PersistentDataPath();
    for (const auto& folder : {data, data / "promo", data / sdk::messaging::PushInbox::FOLDER_NAME}) {
        for (const auto& removed : engine::Files::RemoveStaleTemporaries(folder)) {
            Log::Info("Removed the temporary file of an unfinished write: " + removed.string());
        }
    }
}

}  // namespace

void Master::Start() {
    Log::SetEnabled(false);
    Log::Info("Persistent path: " + Application::PersistentDataPath());
    Application::SetTargetFrameRate(60);
    Application::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    // The analytics component belongs to the app from the first frame: taps on videos that are
    // not stored, and every other event, are logged before anything has played.
    analytics();
    FileUtils::RemoveStaleTemporaries();
    RemoveOtherStaleTemporaries();
    InitializeManagers();

    TraceStep("background_music");
    InitializeBackGroundMusic();

    TraceStep("local_storage");
    LocalStorage::UpdateSessionCount();
    LocalStorage::UpdateDaysSinceInstalled();

    // Both ad services read the remote settings, so they come after AppGlobalConst.
    TraceStep("ad_services");
    AdServicesSetup::SetUpInterstitialService();
    AdServicesSetup::SetUpBannerService();

    TraceStep("promo_catalogue");
    CreatePromoCatalogue();

    TraceStep("load_main_scene");
    engine::SceneManager::LoadScene(SceneDelegates::MAIN_SCENE);

    TraceStep("late_init");
    StartRoutine(LateInit());
}

void Master::InitializeManagers() {
    TraceStep("usersettings");
    usersettings()->Initialize();
    usersettings()->UpdateDaysSinceInstalled();

    TraceStep("remote_config");
    AppGlobalConst::Initialize();

    TraceStep("main_scene_hooks");
    _audioOnMainScene = SceneDelegates::onMainSceneLoaded().Listen(this, &Master::SetAudioSourcesOnSounds);
    _messagingOnMainScene = SceneDelegates::onMainSceneLoaded().Listen(this, &Master::InitializeMessaging);
}

// Loads the clips and makes a fresh effect source in the scene that has just loaded (the old one
// went with the old scene).
void Master::SetAudioSourcesOnSounds() { sounds()->SetAudioSources(); }

// Subscribes to the push topic unless an earlier initialisation already succeeded.
void Master::InitializeMessaging() { messaging()->Initialize(); }

// The first scene carries the background-music object, so its component is awake by now.
void Master::InitializeBackGroundMusic() {
    auto* music = BackGroundMusic::instance();
    if (!music) {
        Log::Error("[music] the first scene has no background music; the app runs without it");
        return;
    }
    music->Initialize();
}

// The catalogue's routines run on this master, so they survive scene loads. Its first listener
// is the master itself, which keeps the latest list for the settings dialog.
void Master::CreatePromoCatalogue() {
    _promo = std::make_unique<promo::PromoApps>(*this, *usersettings());
    _promoLoaded = _promo->promoLoaded.Listen(this, &Master::OnPromoLoaded);
    _promo->LoadExisting();
}

void Master::CheckForPromoUpdate() {
    TraceStep("promo_check_for_update");
    // The catalogue stores the new version once the new list is on the device; until then every
    // start asks again.
    _promo->CheckForUpdate();
}

void Master::ResumeOrPauseBackGroundMusic(bool isOn) {
    auto* music = BackGroundMusic::instance();
    if (!music) {
        Log::Info("[music] no background music to follow the music switch");
        return;
    }
    // Music plays only on the catalogue: turned on while a video plays, it waits for the player
    // to close, which resumes it as the switch then says.
    if (isOn && !music->IsHeldForVideo()) music->ResumeBackGroundMusic();
    else if (!isOn) music->PauseBackGroundMusic();
}

engine::Routine Master::LateInit() {
    co_await engine::WaitForSeconds(1);
    const float remote = AppGlobalConst::PROMO_VERSION;
    const float stored = usersettings()->promoVersion();
    Log::Error(FloatText(remote) + "=" + FloatText(stored));
    if (remote > stored) {
        Log::Error("Got new");
        CheckForPromoUpdate();
    }
}

}  // namespace kesto
