#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "sdk/vast/VastLoader.h"

namespace kesto::sdk::vast {

// The operator's VAST set-up: a tag URL per network and kind, how long a tag may take, and what
// the macros are filled with.
struct VastConfig {
    // network ("admob", "kidoz", ...) -> kind ("interstitial", "reward", "banner") -> tag URL.
    std::map<std::string, std::map<std::string, std::string>> tags;
    double timeoutSeconds = 5;
    // The store application id.
    std::string appBundle;
    // Whether the app's sound is on (a video ad plays muted when it is off); none: always on.
    std::function<bool()> soundOn;
};

// The VAST client of the ad stand-ins: which network and kind have a tag, and the loads under
// way, which move on once a frame on a kept host object ("VastClient"), as do the tracking
// requests. UI thread only.
class VastClient {
public:
    using LoadId = std::uint64_t;
    static constexpr const char* OBJECT_NAME = "VastClient";

    static void Configure(VastConfig config);
    static const VastConfig& Config();
    // The tag of that network and kind; none when the operator gave none.
    static std::optional<std::string> TagFor(const std::string& network, const std::string& kind);
    // What the macros are filled with: the store application id and the app's user agent.
    static VastMacroValues Macros();
    static bool SoundOn();

    // Starts a load of `tag`; `done` runs on a later frame.
    static LoadId Load(const std::string& tag, VastFormat format, const nlohmann::json& context, VastLoader::Done done);
    // Ends a load without its answer; nothing when it ended already.
    static void Cancel(LoadId id);

    // The host: moves the loads and the tracking requests on.
    static void Poll();
};

}  // namespace kesto::sdk::vast
