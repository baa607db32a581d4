#include "engagement/AnalyticsScript.h"

#include <exception>
#include <memory>
#include <system_error>

#include "config/analytics/AnalyticsEvents.h"
#include "engine/core/BackgroundWorker.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "sdk/analytics/AnalyticsService.h"
#include "storage/PreferenceCounter.h"

namespace kesto {

using analytics::AnalyticsEvents;
using engine::Log;

namespace {

// Logs one event on the given service; whatever the service throws ends here.
void LogOn(sdk::AnalyticsService& service, const std::string& a, const std::string& b, const std::string& c) {
    try {
        service.LogEvent(a, b, c);
    } catch (const std::exception& failure) {
        Log::Error("Analytics event " + a + " failed: " + failure.what());
    } catch (...) {
        Log::Error("Analytics event " + a + " failed");
    }
}

}  // namespace

void AnalyticsScript::Start() {
    sdk::AnalyticsService::Current()->SetAnalyticsCollectionEnabled(true);
    SendEvent(AnalyticsEvents::FIREBASE, AnalyticsEvents::TEST, AnalyticsEvents::CUSTOM);
}

std::shared_future<void> AnalyticsScript::SendEvent(const std::string& a, const std::string& b, const std::string& c) {
    // The service is taken here, so the task holds it alive whatever happens to the choice of
    // service meanwhile; the task shares nothing else with the caller but copies of the strings.
    auto task = std::make_shared<std::packaged_task<void()>>(
        [service = sdk::AnalyticsService::Current(), a, b, c] { LogOn(*service, a, b, c); });
    std::shared_future<void> handle = task->get_future().share();
    // On the engine's worker: a slow service never holds up the caller, the events leave in the
    // order sent, and the run's end waits for them instead of leaving a thread that writes to a
    // trace that is gone.
    try {
        engine::Engine::Worker().Post([task] { (*task)(); });
    } catch (const std::system_error& failure) {
        Log::Error("Analytics event " + a + " not sent: " + failure.what());
    }
    return handle;
}

void AnalyticsScript::LogEvent(const std::string& a, const std::string& b, const std::string& c) {
    LogOn(*sdk::AnalyticsService::Current(), a, b, c);
}

void AnalyticsScript::SetUserProperty(const std::string& name, const std::string& value) {
    sdk::AnalyticsService::Current()->SetUserProperty(name, value);
}

std::int32_t AnalyticsScript::GetCountForEvent(const std::string& eventName) {
    return PreferenceCounter::Increment(eventName);
}

}  // namespace kesto
