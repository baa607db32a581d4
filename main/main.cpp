#include <cmath>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <optional>

#include "catalogue/CatalogueReadAhead.h"
#include "catalogue/Playlist.h"
#include "config/OperatorConfig.h"
#include "config/PreferenceKeys.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Trace.h"
#include "engine/media/AudioMixer.h"
#include "engine/media/OutsidePicture.h"
#include "engine/net/HttpClientPolicy.h"
#include "engine/net/ReachabilityProbe.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestManager.h"
#include "engine/platform/Application.h"
#include "engine/platform/HeadlessBackend.h"
#include "engine/platform/InstanceFront.h"
#include "engine/platform/Permissions.h"
#include "engine/platform/Scenario.h"
#include "engine/platform/WindowBackend.h"
#include "engine/render/Display.h"
#include "engine/store/DataFolderLock.h"
#include "engine/store/Files.h"
#include "engine/store/PreferenceStore.h"
#include "engine/store/Preferences.h"
#include "engine/store/RemoteSettings.h"
#include "engine/store/Resources.h"
#include "engine/time/WallClock.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiScenarioCommands.h"
#include "engine/ui/UiScreenshot.h"
#include "main/CommandLine.h"
#include "main/PushBroker.h"
#include "main/SendPush.h"
#include "scenes/SceneRegistry.h"
#include "sdk/adserver/AdServer.h"
#include "sdk/adserver/AdsFile.h"
#include "sdk/messaging/MessagingService.h"
#include "sdk/vast/VastClient.h"

using namespace kesto;

namespace {

// The window's icon among the built-in resources (the same picture as the installed icon).
constexpr const char* APP_ICON = "icons/AppIcon";

// The folder of the installed program's `relative` (a path from its bin folder); absent for a
// program that runs from its build tree.
std::optional<std::filesystem::path> InstalledFolder(const char* relative) {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    const auto folder = (program.parent_path() / relative).lexically_normal();
    if (std::filesystem::is_directory(folder, error)) return folder;
    return std::nullopt;
}

// The built-in configuration. An installed program that runs on its installed resources serves
// the demo content installed beside them from disk, so it plays out of the box; an operator's
// contentBaseUrl still wins.
OperatorConfig BuiltInConfiguration([[maybe_unused]] const Options& options) {
    OperatorConfig defaults;
#ifdef KESTO_CONTENT_FROM_BIN
    if (options.assetsDir.empty() && InstalledFolder(KESTO_ASSETS_FROM_BIN)) {
        if (const auto content = InstalledFolder(KESTO_CONTENT_FROM_BIN)) {
            engine::HttpClientPolicy::AllowLocalContent(*content);
            defaults.contentBaseUrl = engine::HttpClientPolicy::FileUrl(*content, true);
            defaults.promoCatalogueUrl = OperatorConfig::DefaultPromoCatalogueUrl(defaults.contentBaseUrl);
        }
    }
#endif
    return defaults;
}

// The configuration file: the one named on the command line, else the user's own when there
// is one (where a parent keeps lock mode on, say); empty for none.
std::filesystem::path ConfigurationFile(const Options& options) {
    if (!options.configPath.empty()) return options.configPath;
    std::error_code error;
    const auto user = OperatorConfig::UserFile();
    return std::filesystem::exists(user, error) ? user : std::filesystem::path();
}

// The operator's configuration, and the app's identity from it, before anything names the
// data folder or opens a window.
void LoadConfiguration(const Options& options) {
    OperatorConfig config = BuiltInConfiguration(options);
    if (const auto file = ConfigurationFile(options); !file.empty()) config = OperatorConfig::Load(file, config);
    OperatorConfig::Set(config);
    engine::Application::SetIdentity(OperatorConfig::Current().Identity());
    // The settings show the operator's version, and the feedback mail's subject carries it.
    engine::Application::SetVersion(OperatorConfig::Current().version);
}

// The folder named on the command line, else the engine's one rule.
std::filesystem::path DataFolder(const Options& options) {
    return options.dataDir.empty() ? engine::Files::DefaultDataFolder() : std::filesystem::path(options.dataDir);
}

// The built-in resources: the folder the command line names, else the installed ones beside the
// program (share/kesto-rhymes/assets relative to its bin folder), else the engine's own default
// (a build tree's assets).
void ChooseAssetsFolder(const Options& options) {
    if (!options.assetsDir.empty()) {
        engine::Resources::SetRoot(options.assetsDir);
        return;
    }
#ifdef KESTO_ASSETS_FROM_BIN
    if (const auto installed = InstalledFolder(KESTO_ASSETS_FROM_BIN)) engine::Resources::SetRoot(*installed);
#endif
}

// What a user looking for their videos or a content problem asks first; shown with --verbose.
void LogWhereThingsAre() {
    engine::Log::Info("Data folder: " + engine::Application::PersistentDataPath());
    engine::Log::Info("Assets folder: " + engine::Resources::Root().string());
    engine::Log::Info("Content address: " + OperatorConfig::Current().contentBaseUrl);
}

bool PrepareDataFolder(const Options& options) {
    const auto folder = DataFolder(options);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::cerr << "kesto-rhymes: cannot create the data folder " << folder << ": " << error.message() << "\n";
        return false;
    }
    engine::Application::SetPersistentDataPath(folder.string());
    engine::Files::SetDataFolder(folder);
    return true;
}

// The ad stand-ins ask the operator's VAST tags for the networks and kinds that have one.
void ConfigureVast() {
    const OperatorConfig& config = OperatorConfig::Current();
    sdk::vast::VastConfig vast;
    vast.tags = config.adTags;
    vast.timeoutSeconds = config.VastTimeoutSeconds();
    vast.appBundle = config.storeAppId;
    // The user's sound switch, read as the user settings read it.
    vast.soundOn = [] { return engine::Preferences::GetInt(PreferenceKeys::SOUND, 0) == 1; };
    sdk::vast::VastClient::Configure(std::move(vast));
}

// The preference store and the remote settings of this run. The remote settings come from the
// cache of the last run (or the file given on the command line); a background refresh replaces
// the cache for the next run.
void OpenServices(const Options& options) {
    engine::WebRequest::SetStallTimeout(std::chrono::seconds(OperatorConfig::Current().TransferStallSeconds()));
    engine::OutsidePicture::SetPixelLimit(OperatorConfig::Current().PictureMaxPixels());
    ChooseAssetsFolder(options);
    if (!options.adsPath.empty()) sdk::adserver::AdServer::Configure(sdk::adserver::AdsFile::Load(options.adsPath));
    sdk::messaging::MessagingService::Configure(PushBroker(OperatorConfig::Current()));
    ConfigureVast();
    const std::filesystem::path data = engine::Application::PersistentDataPath();
    engine::Preferences::Use(std::make_shared<engine::PreferenceStore>(data / "prefs.db"));
    const auto cache = data / "remote-settings.json";
    if (options.remoteSettingsPath.empty()) {
        engine::RemoteSettings::LoadCache(cache);
    } else {
        engine::RemoteSettings::LoadCache(options.remoteSettingsPath, engine::SettingsFile::Given);
    }
    engine::RemoteSettings::StartRefresh(OperatorConfig::Current().remoteSettingsUrl, cache);
    LogWhereThingsAre();
}

void CloseServices() {
    engine::WebRequestManager::Shutdown();
    engine::RemoteSettings::StopRefresh();
    engine::Preferences::Save();
    // Stops the messaging stand-in's threads while everything they use still exists.
    sdk::messaging::MessagingService::Use(nullptr);
}

// Frames to run without a scenario: --frames, else --seconds, else until quit.
long long FrameBudget(const Options& options) {
    if (options.frames) return *options.frames;
    if (options.seconds) return std::llround(*options.seconds * 60);
    return -1;
}

// Lock mode comes from the command line or the operator's configuration.
void ChooseLockMode(const Options& options) {
    const bool locked = options.lock || OperatorConfig::Current().lockMode == "on";
    engine::Application::SetLockMode(locked ? engine::LockMode::On : engine::LockMode::Off);
}

// The window when one is wanted and can be opened; headless otherwise. Lock mode opens it
// fullscreen.
std::unique_ptr<engine::Backend> ChooseBackend(const Options& options) {
    // --realtime is a headless run on the real clock, whether or not a display is there.
    auto clock = options.realtime ? engine::ClockKind::Real : engine::ClockKind::Virtual;
    if (options.headless || options.realtime) return std::make_unique<engine::HeadlessBackend>(clock);
    if (!engine::Display::CanOpen()) {
        engine::Log::Info("No display: running headless");
        return std::make_unique<engine::HeadlessBackend>(clock);
    }
    const bool fullscreen = options.fullscreen || engine::Application::GetLockMode() == engine::LockMode::On;
    if (auto window =
            engine::WindowBackend::Open(fullscreen ? engine::ScreenMode::Fullscreen : engine::ScreenMode::Windowed)) {
        if (const auto icon = engine::Resources::LoadPicture(APP_ICON)) window->SetIcon(*icon);
        return window;
    }
    engine::Log::Info("The window could not be opened: running headless");
    return std::make_unique<engine::HeadlessBackend>(clock);
}

// Every run draws fresh (the parental gate's puzzles must not repeat from one start to the next);
// --seed repeats the draws of an earlier run, whose seed is in its log.
void SeedRandom(const Options& options) {
    const unsigned seed = options.seed ? (engine::Application::SeedRandom(*options.seed), *options.seed)
                                       : engine::Application::SeedRandomFromEntropy();
    engine::Log::Info("Random seed: " + std::to_string(seed));
}

// Window and --realtime runs ask the network itself: a background probe of the content server,
// installed as the platform's reachability. Headless runs on the virtual clock keep the forced
// value (reachable unless --net off or a scenario says otherwise), so that they stay repeatable.
std::unique_ptr<engine::ReachabilityProbe> WatchTheNetwork(const Options& options) {
    const bool virtualClock = dynamic_cast<engine::HeadlessBackend*>(engine::Engine::GetBackend()) && !options.realtime;
    if (virtualClock || options.network) return nullptr;
    auto probe = std::make_unique<engine::ReachabilityProbe>(OperatorConfig::Current().contentBaseUrl);
    auto hooks = engine::Application::GetPlatformHooks();
    hooks.reachability = [watched = probe.get()] { return watched->Current(); };
    engine::Application::SetPlatformHooks(std::move(hooks));
    return probe;
}

int RunApp(const Options& options, const std::vector<engine::Scenario::Command>& script) {
    ChooseLockMode(options);
    engine::Engine::Start(ChooseBackend(options));
    engine::Ui::Install();
    engine::UiScreenshot::SetDirectory(options.screenshotDir);
    // Headless runs are silent by definition; otherwise the sound card, or silence without one.
    // A run that fell back to headless (no display) is silent too.
    const bool headless = dynamic_cast<engine::HeadlessBackend*>(engine::Engine::GetBackend()) != nullptr;
    engine::AudioMixer::Init(headless ? engine::AudioOutput::Silent : engine::AudioOutput::Device);
    if (options.network) {
        engine::Application::ForceReachability(*options.network
                                                   ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                                   : engine::NetworkReachability::NotReachable);
    }
    SeedRandom(options);
    if (options.now) engine::WallClock::Set(*options.now);
    const auto networkProbe = WatchTheNetwork(options);
    scenes::RegisterScenes();
    engine::SceneManager::LoadSceneNow(scenes::FIRST_SCENE);

    int exitCode = 0;
    if (!options.scriptPath.empty()) {
        if (auto ran = engine::Scenario::Run(script); !ran) {
            std::cerr << "kesto-rhymes: " << options.scriptPath << ": " << ran.Error() << "\n";
            exitCode = 1;
        }
        if (long long budget = FrameBudget(options); budget > 0) engine::Scenario::RunFrames(budget);
    } else {
        engine::Engine::Run(FrameBudget(options));
    }
    engine::Engine::Quit();
    engine::Engine::Shutdown();
    auto hooks = engine::Application::GetPlatformHooks();
    hooks.reachability = nullptr;
    engine::Application::SetPlatformHooks(std::move(hooks));
    engine::UiScreenshot::Release();
    engine::AudioMixer::Shutdown();
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    // A write past the file-size limit (ulimit -f) would end the process with SIGXFSZ and skip
    // every error path; ignored, it fails that write with EFBIG like a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    Options options;
    if (auto exitCode = ParseCommandLine(argc, argv, options)) return *exitCode;
    if (!options.sendPushPath.empty()) {
        // The data folder's default name is the operator's identity, so it is loaded first.
        LoadConfiguration(options);
        return SendPush(options.sendPushPath, DataFolder(options), options.brokerUrl);
    }
    // An ordinary start shows errors only; --verbose shows what start-up does as well.
    engine::Log::SetVerbosity(options.verbose ? engine::LogVerbosity::Verbose : engine::LogVerbosity::Quiet);

    // A scenario is checked whole before any frame runs.
    engine::UiScenarioCommands::Register();
    engine::Permissions::RegisterScenarioCommand();
    engine::WallClock::RegisterScenarioCommand();
    scenes::RegisterScenarioCommands();
    std::vector<engine::Scenario::Command> script;
    if (!options.scriptPath.empty()) {
        auto loaded = engine::Scenario::LoadFile(options.scriptPath);
        if (!loaded) {
            std::cerr << "kesto-rhymes: " << options.scriptPath << ": " << loaded.Error() << "\n";
            return 2;
        }
        script = std::move(*loaded);
    }
    LoadConfiguration(options);
    if (!PrepareDataFolder(options)) return 2;
    const auto lock = engine::DataFolderLock::Acquire(engine::Application::PersistentDataPath());
    if (!lock) {
        std::cerr << "kesto-rhymes: " << lock.Error() << "\n";
        // Started from a menu, the user would otherwise see nothing happen.
        if (const auto owner = engine::DataFolderLock::Owner(engine::Application::PersistentDataPath())) {
            if (engine::InstanceFront::Ask(*owner))
                std::cerr << "kesto-rhymes: the running one was brought to the front\n";
        }
        return 2;
    }
    // Opened only once the data folder is this run's: a refused second instance would otherwise
    // empty the trace of the instance that runs. What the configuration logged before this went
    // to the console only.
    if (!options.tracePath.empty()) {
        if (auto opened = engine::Trace::OpenFile(options.tracePath); !opened) {
            std::cerr << "kesto-rhymes: " << opened.Error() << "\n";
            return 2;
        }
    }
    engine::InstanceFront::Listen();
    OpenServices(options);
    // The catalogue is parsed while the window, the sound and the first scene start.
    if (const auto catalogue = engine::Resources::FindFile(Playlist::CATALOGUE_RESOURCE, engine::ResourceKind::Text)) {
        CatalogueReadAhead::Begin(*catalogue);
    }

    const int exitCode = RunApp(options, script);
    CloseServices();
    engine::Trace::CloseFile();
    return exitCode;
}
