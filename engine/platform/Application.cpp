#include "engine/platform/Application.h"

#include <mutex>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace kesto::engine {

namespace {
struct AppState {
    Application::PlatformHooks hooks;
    int targetFrameRate = 60;
    SleepTimeout sleepTimeout = SleepTimeout::SystemSetting;
    std::string version = KESTO_VERSION;
    std::string persistentDataPath;
    bool quitRequested = false;
    std::optional<NetworkReachability> forcedReachability;
    std::mt19937 random{12345};
    int screenWidth = 1280, screenHeight = 720;
    float screenDpi = 96;
};

AppState& A() {
    static AppState state;
    return state;
}

struct IdentityHolder {
    std::mutex mutex;
    AppIdentity identity;
};

IdentityHolder& Who() {
    static IdentityHolder holder;
    return holder;
}
}  // namespace

void Application::SetIdentity(AppIdentity identity) {
    std::lock_guard lock(Who().mutex);
    Who().identity = std::move(identity);
}

AppIdentity Application::Identity() {
    std::lock_guard lock(Who().mutex);
    return Who().identity;
}

void Application::SetPlatformHooks(PlatformHooks hooks) { A().hooks = std::move(hooks); }
const Application::PlatformHooks& Application::GetPlatformHooks() { return A().hooks; }

void Application::SetTargetFrameRate(int framesPerSecond) { A().targetFrameRate = framesPerSecond; }
int Application::TargetFrameRate() { return A().targetFrameRate; }
void Application::SetSleepTimeout(SleepTimeout timeout) { A().sleepTimeout = timeout; }
SleepTimeout Application::GetSleepTimeout() { return A().sleepTimeout; }

std::string Application::Version() { return A().version; }
void Application::SetVersion(std::string version) { A().version = std::move(version); }
std::string Application::PersistentDataPath() { return A().persistentDataPath; }
void Application::SetPersistentDataPath(std::string path) { A().persistentDataPath = std::move(path); }

void Application::OpenURL(const std::string& url) {
    Trace::Emit({{"ev", "url"}, {"url", url}});
    if (A().hooks.openUrl) A().hooks.openUrl(url);
}

void Application::SendToBackground() {
    Trace::Emit({{"ev", "app"}, {"op", "background"}});
    if (A().hooks.sendToBackground) A().hooks.sendToBackground();
}

void Application::Quit() {
    if (A().quitRequested) return;
    A().quitRequested = true;
    if (A().hooks.quit) A().hooks.quit();
}

bool Application::IsQuitRequested() { return A().quitRequested; }

NetworkReachability Application::InternetReachability() {
    auto& a = A();
    if (a.forcedReachability) return *a.forcedReachability;
    if (a.hooks.reachability) return a.hooks.reachability();
    return NetworkReachability::ReachableViaLocalAreaNetwork;
}

void Application::ForceReachability(std::optional<NetworkReachability> reachability) {
    A().forcedReachability = reachability;
}

int Application::RandomRange(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> distribution(minInclusive, maxExclusive - 1);
    return distribution(A().random);
}

void Application::SeedRandom(unsigned seed) { A().random.seed(seed); }

int Application::ScreenWidth() { return A().screenWidth; }
int Application::ScreenHeight() { return A().screenHeight; }
float Application::ScreenDpi() { return A().screenDpi; }
void Application::SetScreen(int width, int height, float dpi) {
    A().screenWidth = width;
    A().screenHeight = height;
    A().screenDpi = dpi;
}

void Application::UnloadUnusedAssets() { Trace::Emit({{"ev", "app"}, {"op", "unload_unused_assets"}}); }

void Application::Reset() { A() = AppState{}; }

}  // namespace kesto::engine
