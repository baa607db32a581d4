#pragma once

#include <memory>
#include <string>

namespace kesto::sdk {

// The analytics service as the app calls it: collection on or off, events with one string
// parameter, user properties. Calls may come from any thread; a failure inside the service never
// reaches the caller.
class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;

    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual void LogEvent(const std::string& name, const std::string& parameterName,
                          const std::string& parameterValue) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;

    // The service of this run: a LocalAnalyticsService in the persistent data folder, made at
    // the first call, unless another one was chosen. Any thread.
    static std::shared_ptr<AnalyticsService> Current();
    // Chooses the service (tests, the demo); nullptr goes back to the default.
    static void Use(std::shared_ptr<AnalyticsService> service);
};

}  // namespace kesto::sdk
