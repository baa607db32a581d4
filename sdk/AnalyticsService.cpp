/*
 * Holds the analytics service of the whole process in one slot behind a mutex. Current fills an
 * empty slot with the local service, and Use replaces what the slot holds.
 */
#include "sdk/AnalyticsService.h"

#include <mutex>

#include "engine/platform/Application.h"
#include "sdk/LocalAnalyticsService.h"

namespace kesto::sdk {

namespace {
std::mutex& ServiceLock() {
    static std::mutex lock;
    return lock;
}

std::shared_ptr<AnalyticsService>& Chosen() {
    static std::shared_ptr<AnalyticsService> service;
    return service;
}
}  // namespace

std::shared_ptr<AnalyticsService> AnalyticsService::Current() {
    std::lock_guard<std::mutex> guard(ServiceLock());
    auto& service = Chosen();
    if (!service) service = std::make_shared<LocalAnalyticsService>(engine::Application::PersistentDataPath());
    return service;
}

// Callers that got the old service from Current keep it alive through their own pointer.
void AnalyticsService::Use(std::shared_ptr<AnalyticsService> service) {
    std::lock_guard<std::mutex> guard(ServiceLock());
    Chosen() = std::move(service);
}

}  // namespace kesto::sdk
