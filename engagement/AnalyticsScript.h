#pragma once

#include <cstdint>
#include <future>
#include <string>

#include "engine/core/Component.h"

namespace kesto {

// The one gateway for analytics events: each event carries exactly one parameter, a name and a
// string value, both chosen by the caller. It keeps no state of its own, so every instance
// behaves alike. Parts reach the master's through ManagerLocator<AnalyticsScript>.
class AnalyticsScript : public engine::Component {
public:
    // Switches collection on and sends the start event "Firebase" with "Test" = "Custom".
    void Start() override;

    // Logs event `a` with parameter `b` = `c` on the engine's worker and returns at once; events
    // leave in the order sent, and the end of the run waits for them. Nobody needs to wait for
    // the handle. A failure stays inside the task. Any thread.
    std::shared_future<void> SendEvent(const std::string& a, const std::string& b, const std::string& c);
    // The same at once on the calling thread; a failure of the service is logged and dropped.
    void LogEvent(const std::string& a, const std::string& b, const std::string& c);
    // Sets a property of the user at once on the calling thread. UI thread.
    void SetUserProperty(const std::string& name, const std::string& value);

    // A counter kept in the preference store under `eventName`: adds 1 to the stored integer
    // (0 when absent) and returns the new value. UI thread.
    static std::int32_t GetCountForEvent(const std::string& eventName);
};

}  // namespace kesto
