#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "sdk/analytics/AnalyticsService.h"

namespace kesto::sdk {

// Our own stand-in for the analytics service: every call becomes one JSON line appended to
// "analytics.jsonl" in the given folder (no file when the folder is empty) and one trace event.
// While collection is off, events and properties are dropped, as the real service does.
class LocalAnalyticsService : public AnalyticsService {
public:
    static constexpr const char* FILE_NAME = "analytics.jsonl";

    explicit LocalAnalyticsService(const std::filesystem::path& folder);

    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void LogEvent(const std::string& name, const std::string& parameterName,
                  const std::string& parameterValue) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;

    // The file the calls go to; empty when there is none.
    std::filesystem::path File() const;

private:
    // Runs `call`; anything it throws is logged and dropped.
    template <typename Call>
    void Guarded(const char* what, Call call);
    // One line to the file, under the lock: calls come from several threads.
    void Append(const nlohmann::json& line);

    std::mutex fileLock;
    std::filesystem::path file;
    std::atomic<bool> collectionEnabled = true;
};

}  // namespace kesto::sdk
