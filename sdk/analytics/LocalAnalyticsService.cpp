/*
 * Records analytics calls as JSON lines in a file and as trace events. Each public call runs its
 * work inside Guarded, which keeps exceptions from the caller; the work checks the atomic
 * collection flag where it applies, writes through Append and then emits the trace.
 */
#include "sdk/analytics/LocalAnalyticsService.h"

#include <exception>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace kesto::sdk {

using engine::Log;
using engine::Trace;

LocalAnalyticsService::LocalAnalyticsService(const std::filesystem::path& folder) {
    if (!folder.empty()) file = folder / FILE_NAME;
}

std::filesystem::path LocalAnalyticsService::File() const { return file; }

void LocalAnalyticsService::SetAnalyticsCollectionEnabled(bool enabled) {
    // The flag is set before the write, so the switch holds even if writing throws. The line is
    // written whatever the flag says, so the file also shows when collection went off.
    Guarded("collection", [&] {
        collectionEnabled = enabled;
        Append({{"call", "collection"}, {"enabled", enabled}});
        Trace::Emit([&] { return Trace::Json{{"ev", "analytics_collection"}, {"enabled", enabled}}; });
    });
}

void LocalAnalyticsService::LogEvent(const std::string& name, const std::string& parameterName,
                                     const std::string& parameterValue) {
    Guarded("event", [&] {
        if (!collectionEnabled) return;
        Append({{"call", "event"}, {"name", name}, {"param", parameterName}, {"value", parameterValue}});
        Trace::Emit([&] {
            return Trace::Json{
                {"ev", "analytics"}, {"name", name}, {"param", parameterName}, {"value", parameterValue}};
        });
    });
}

void LocalAnalyticsService::SetUserProperty(const std::string& name, const std::string& value) {
    Guarded("user property", [&] {
        if (!collectionEnabled) return;
        Append({{"call", "user_property"}, {"name", name}, {"value", value}});
        Trace::Emit([&] { return Trace::Json{{"ev", "user_property"}, {"name", name}, {"value", value}}; });
    });
}

template <typename Call>
void LocalAnalyticsService::Guarded(const char* what, Call call) {
    try {
        call();
    } catch (const std::exception& error) {
        Log::Error(std::string("[analytics] ") + what + " dropped: " + error.what());
    } catch (...) {
        Log::Error(std::string("[analytics] ") + what + " dropped");
    }
}

void LocalAnalyticsService::Append(const nlohmann::json& line) {
    // Read without the lock, as the path is set only in the constructor. Without a file the caller
    // still goes on to its trace event.
    if (file.empty()) return;
    std::lock_guard<std::mutex> guard(fileLock);
    // Opened anew for each line and closed before the lock is released, so lines of two threads
    // cannot mix. The compact dump escapes line breaks inside values, which keeps one call on one
    // line.
    std::ofstream out(file, std::ios::app);
    // Names come from the app unchanged; text that is not valid UTF-8 is replaced, not refused.
    if (out) out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    if (!out) Log::Error("[analytics] cannot write " + file.filename().string());
}

}  // namespace kesto::sdk
