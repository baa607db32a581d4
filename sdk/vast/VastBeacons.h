#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "sdk/vast/VastMacros.h"

namespace kesto::sdk::vast {

// Sends tracking and error URLs. Each URL of one firing is requested once with its macros
// filled, in the background: nothing waits for the answer, so a slow tracker never holds a
// frame. A URL that fails (no connection, a status of 500 or more) is tried again after
// RETRY_SECONDS, at most MAX_ATTEMPTS times in all; other answers are final. UI thread.
class VastBeacons {
public:
    static constexpr int MAX_ATTEMPTS = 3;
    static constexpr double RETRY_SECONDS = 2;

    // Traces {"ev":"vast","op":"track","event":..} with `context` (or "error" with its code when
    // `errorCode` is given) and starts the requests.
    static void Fire(const std::string& event, const std::vector<std::string>& urls, const VastMacroValues& macros,
                     const nlohmann::json& context, std::optional<int> errorCode = std::nullopt);
    // Frame loop: notes finished requests and starts the retries that are due.
    static void Poll();
    // Requests still under way or waiting for a retry.
    static std::size_t Pending();
};

}  // namespace kesto::sdk::vast
