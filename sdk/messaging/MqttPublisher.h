#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "sdk/messaging/BrokerSettings.h"

namespace kesto::sdk::messaging {

// The operator's side of the broker: sends messages to a topic. It blocks, so it is for the
// command line and the tests, never for the app's own threads.
class MqttPublisher {
public:
    static constexpr std::chrono::seconds DEFAULT_TIMEOUT{10};

    // Connects to the broker of `settings` (its URL, login and TLS) with a clean session,
    // publishes every payload to `topic` at QoS 1 in order, waits until the broker has
    // acknowledged them all and disconnects. Fails when the URL is not valid, the broker cannot
    // be reached or refuses the login, or the acknowledgements do not all come within `timeout`.
    static engine::Result<> Publish(const BrokerSettings& settings, const std::string& topic,
                                    const std::vector<std::string>& payloads,
                                    std::chrono::milliseconds timeout = DEFAULT_TIMEOUT);
};

}  // namespace kesto::sdk::messaging
