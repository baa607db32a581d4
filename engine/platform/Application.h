#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Multicast.h"
#include "engine/core/Result.h"

namespace kesto::engine {

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2
};

enum class SleepTimeout { SystemSetting, NeverSleep };

// Who the app is. The app sets it once at start-up, before the engine starts; the defaults name
// no product.
struct AppIdentity {
    std::string productName = "App";     // the window's title
    std::string dataFolderName = "app";  // the data folder's name under the user's data home
    std::string userAgent = "App";       // sent with every HTTP request
};

// In lock mode a child cannot leave the app: the window starts fullscreen, and its close request
// and a minimise only ask to leave (LeaveRequested) instead of acting.
enum class LockMode { Off, On };
enum class LeaveRequest { Close, Minimize };

// Application facts and actions that the platform provides. The backend supplies the platform
// side through PlatformHooks; every action is also recorded in the trace. UI thread only.
class Application {
public:
    struct PlatformHooks {
        std::function<void()> sendToBackground;
        // Brings the app back from the background (the window is restored).
        std::function<void()> bringToFront;
        std::function<void(const std::string&)> openUrl;
        std::function<NetworkReachability()> reachability;
        std::function<void()> quit;
        // Applies the sleep timeout to the display; it is also applied when the hook is set.
        std::function<void(SleepTimeout)> applySleepTimeout;
    };
    static void SetPlatformHooks(PlatformHooks hooks);
    // The hooks in place, so that a backend can replace one and keep the others.
    static const PlatformHooks& GetPlatformHooks();

    static void SetTargetFrameRate(int framesPerSecond);
    static int TargetFrameRate();
    // NeverSleep keeps the display awake (no screen saver) while the app runs.
    static void SetSleepTimeout(SleepTimeout timeout);
    static SleepTimeout GetSleepTimeout();

    // Any thread (transfers read the user agent on theirs). Reset keeps it: it is the process's,
    // not the run's.
    static void SetIdentity(AppIdentity identity);
    static AppIdentity Identity();

    static std::string Version();
    static void SetVersion(std::string version);
    // The persistent data folder, as chosen at start-up.
    static std::string PersistentDataPath();
    static void SetPersistentDataPath(std::string path);

    // Opens a link outside the app (a browser, a mail program, a store). A link that LinkPolicy
    // refuses is not opened: it is logged with the reason and traced as refused.
    static void OpenURL(const std::string& url);
    // Whether OpenURL would open `url`; the failure says why not (for a caller that tells the user).
    static Result<> LinkMayOpen(const std::string& url);
    // The app keeps running; on the desktop the window minimises.
    static void SendToBackground();
    // The app's window comes back and to the front (a later start of the app asked for it).
    static void BringToFront();
    static void Quit();
    static bool IsQuitRequested();

    static void SetLockMode(LockMode mode);
    static LockMode GetLockMode();
    // The user asked to close or minimise the window. Without lock mode that happens at once; in
    // lock mode the request goes to LeaveRequested, whose listener (the app, behind its parental
    // gate) calls Quit or SendToBackground once a grown-up agrees. With no listener it is refused
    // with a log line. Returns whether the window may go ahead (lock mode off).
    static bool RequestLeave(LeaveRequest request);
    static Multicast<LeaveRequest>& LeaveRequested();

    // A link given to OpenURL was not opened: the link policy refused it (OpenURL reports that
    // itself), or the platform has no handler for it on this desktop (the platform side reports
    // it); once for each link, and the listeners tell the user. UI
    // thread: a report from another thread goes through the main-thread queue first.
    static void ReportLinkNotOpened(const std::string& url);
    static Multicast<std::string>& LinkNotOpened();

    // The platform's answer, unless a scenario or the command line forces one.
    static NetworkReachability InternetReachability();
    static void ForceReachability(std::optional<NetworkReachability> reachability);

    // A uniform integer in [minInclusive, maxExclusive); deterministic after SeedRandom. Until
    // a seed is given the sequence is a fixed one, so that tests are reproducible.
    static int RandomRange(int minInclusive, int maxExclusive);
    static void SeedRandom(unsigned seed);
    // Seeds from the operating system's entropy and returns the seed, so that a run can be
    // repeated with it.
    static unsigned SeedRandomFromEntropy();

    static int ScreenWidth();
    static int ScreenHeight();
    static float ScreenDpi();
    static void SetScreen(int width, int height, float dpi);

    // Releases pictures and clips that nothing uses any more.
    static void UnloadUnusedAssets();

    static void Reset();
};

}  // namespace kesto::engine
