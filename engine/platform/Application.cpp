/*
 * Keeps the app-wide settings in one process-wide state object and turns requests such as opening
 * a link or quitting into calls of the hooks that the platform side installs. That object is used
 * without a lock, so its methods belong to one thread; the identity lives apart behind a mutex.
 * Links pass a policy check before they reach their hook, and while lock mode is on, requests to
 * close or minimise go to listeners instead. Reset puts the state object back to its initial
 * values and leaves the identity alone.
 */
#include "engine/platform/Application.h"

#include <mutex>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/platform/LinkPolicy.h"

namespace kesto::engine {

namespace {
struct AppState {
    // A hook may be left empty, so each call tests it first: calling an empty std::function throws
    // std::bad_function_call.
    Application::PlatformHooks hooks;
    int targetFrameRate = 60;
    SleepTimeout sleepTimeout = SleepTimeout::SystemSetting;
    std::string version = KESTO_VERSION;
    std::string persistentDataPath;
    bool quitRequested = false;
    LockMode lockMode = LockMode::Off;
    Multicast<LeaveRequest> leaveRequested;
    Multicast<std::string> linkNotOpened;
    std::optional<NetworkReachability> forcedReachability;
    std::mt19937 random{12345};
    int screenWidth = 1280, screenHeight = 720;
    float screenDpi = 96;
};

AppState& AppFacts() {
    static AppState state;
    return state;
}

// Kept out of AppState for two reasons: Reset must not clear it, and a std::mutex can't be
// assigned, so a member of that type would stop Reset's whole-object assignment from compiling.
struct IdentityHolder {
    std::mutex mutex;
    AppIdentity identity;
};

IdentityHolder& IdentitySlot() {
    static IdentityHolder holder;
    return holder;
}
}  // namespace

void Application::SetIdentity(AppIdentity identity) {
    std::lock_guard lock(IdentitySlot().mutex);
    IdentitySlot().identity = std::move(identity);
}

AppIdentity Application::Identity() {
    std::lock_guard lock(IdentitySlot().mutex);
    // The copy is made before the lock is released, so the caller's strings stay intact when
    // another thread sets a new identity.
    return IdentitySlot().identity;
}

// Replaces the whole set. To change one hook, copy GetPlatformHooks(), alter the copy and pass it
// here; a hook left out of the new set is gone.
void Application::SetPlatformHooks(PlatformHooks hooks) {
    AppFacts().hooks = std::move(hooks);
    // A timeout chosen before the hooks were there was only stored, so it is applied now.
    if (AppFacts().hooks.applySleepTimeout) AppFacts().hooks.applySleepTimeout(AppFacts().sleepTimeout);
}
const Application::PlatformHooks& Application::GetPlatformHooks() { return AppFacts().hooks; }

void Application::SetTargetFrameRate(int framesPerSecond) { AppFacts().targetFrameRate = framesPerSecond; }
int Application::TargetFrameRate() { return AppFacts().targetFrameRate; }
void Application::SetSleepTimeout(SleepTimeout timeout) {
    AppFacts().sleepTimeout = timeout;
    if (AppFacts().hooks.applySleepTimeout) AppFacts().hooks.applySleepTimeout(timeout);
}
SleepTimeout Application::GetSleepTimeout() { return AppFacts().sleepTimeout; }

std::string Application::Version() { return AppFacts().version; }
void Application::SetVersion(std::string version) { AppFacts().version = std::move(version); }
std::string Application::PersistentDataPath() { return AppFacts().persistentDataPath; }
void Application::SetPersistentDataPath(std::string path) { AppFacts().persistentDataPath = std::move(path); }

void Application::OpenURL(const std::string& url) {
    // Every link is checked here, before it is opened or traced as opened, whichever part of the
    // app asks: the data, the operator's configuration and messages all hold links.
    if (auto allowed = LinkPolicy::Check(url); !allowed) {
        Log::Error("A link was not opened: " + allowed.Error());
        Trace::Emit([&] {
            return Trace::Json{{"ev", "url"}, {"op", "refused"}, {"url", url}, {"reason", allowed.Error()}};
        });
        // To the user a refused link is one more link that cannot be opened here: without the
        // report a tap on it would do nothing they could see.
        ReportLinkNotOpened(url);
        return;
    }
    Trace::Emit([&] { return Trace::Json{{"ev", "url"}, {"url", url}}; });
    if (AppFacts().hooks.openUrl) AppFacts().hooks.openUrl(url);
}

// The same check as in OpenURL, but without the log line, the trace or the report to listeners.
Result<> Application::LinkMayOpen(const std::string& url) { return LinkPolicy::Check(url); }

void Application::SendToBackground() {
    Trace::Emit([&] { return Trace::Json{{"ev", "app"}, {"op", "background"}}; });
    if (AppFacts().hooks.sendToBackground) AppFacts().hooks.sendToBackground();
}

void Application::BringToFront() {
    Trace::Emit([&] { return Trace::Json{{"ev", "app"}, {"op", "front"}}; });
    if (AppFacts().hooks.bringToFront) AppFacts().hooks.bringToFront();
}

void Application::Quit() {
    if (AppFacts().quitRequested) return;
    // Set before the hook runs, so that a Quit called from inside the hook returns at once instead
    // of recursing.
    AppFacts().quitRequested = true;
    if (AppFacts().hooks.quit) AppFacts().hooks.quit();
}

bool Application::IsQuitRequested() { return AppFacts().quitRequested; }

void Application::SetLockMode(LockMode mode) { AppFacts().lockMode = mode; }
LockMode Application::GetLockMode() { return AppFacts().lockMode; }
Multicast<LeaveRequest>& Application::LeaveRequested() { return AppFacts().leaveRequested; }

void Application::ReportLinkNotOpened(const std::string& url) {
    Trace::Emit([&] { return Trace::Json{{"ev", "link"}, {"op", "not_opened"}, {"url", url}}; });
    AppFacts().linkNotOpened.Invoke(url);
}

Multicast<std::string>& Application::LinkNotOpened() { return AppFacts().linkNotOpened; }

bool Application::RequestLeave(LeaveRequest request) {
    auto& a = AppFacts();
    const char* what = request == LeaveRequest::Close ? "close" : "minimize";
    Trace::Emit([&] { return Trace::Json{{"ev", "app"}, {"op", "leave_request"}, {"request", what}}; });
    if (a.lockMode == LockMode::Off) return true;
    if (a.leaveRequested.Count() == 0) {
        Log::Info(std::string("Lock mode: the request to ") + what +
                  " the window is refused; nobody can ask a grown-up yet");
        return false;
    }
    // Listeners run within this call, yet the answer stays false even if one of them agrees: the
    // leaving is then done by Quit or SendToBackground, not by the caller.
    a.leaveRequested.Invoke(request);
    return false;
}

NetworkReachability Application::InternetReachability() {
    auto& a = AppFacts();
    // A forced value wins over the platform's answer; with neither, the app counts as being on a
    // local network.
    if (a.forcedReachability) return *a.forcedReachability;
    if (a.hooks.reachability) return a.hooks.reachability();
    return NetworkReachability::ReachableViaLocalAreaNetwork;
}

void Application::ForceReachability(std::optional<NetworkReachability> reachability) {
    AppFacts().forcedReachability = reachability;
}

int Application::RandomRange(int minInclusive, int maxExclusive) {
    // An empty or reversed range gives its lower bound and draws nothing, so the random sequence
    // doesn't advance: (5, 5) gives 5.
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends, hence the minus one: (3, 7) draws from 3 to 6.
    std::uniform_int_distribution<int> distribution(minInclusive, maxExclusive - 1);
    return distribution(AppFacts().random);
}

void Application::SeedRandom(unsigned seed) { AppFacts().random.seed(seed); }

unsigned Application::SeedRandomFromEntropy() {
    const unsigned seed = std::random_device{}();
    SeedRandom(seed);
    return seed;
}

int Application::ScreenWidth() { return AppFacts().screenWidth; }
int Application::ScreenHeight() { return AppFacts().screenHeight; }
float Application::ScreenDpi() { return AppFacts().screenDpi; }
void Application::SetScreen(int width, int height, float dpi) {
    AppFacts().screenWidth = width;
    AppFacts().screenHeight = height;
    AppFacts().screenDpi = dpi;
}

void Application::UnloadUnusedAssets() {
    Trace::Emit([&] { return Trace::Json{{"ev", "app"}, {"op", "unload_unused_assets"}}; });
}

// Also drops the hooks, the listeners and a forced reachability, and restarts the random sequence
// from its fixed seed. References from LeaveRequested and LinkNotOpened stay valid, as the object
// is assigned in place, but listeners must be added again.
void Application::Reset() { AppFacts() = AppState{}; }

}  // namespace kesto::engine
