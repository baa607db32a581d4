/*
 * Hands out the analytics service of the run through ChosenService, which gets a factory for the
 * default, so the local service is tied to the persistent data path in one place.
 */
#include "sdk/analytics/AnalyticsService.h"

#include <utility>

#include "engine/platform/Application.h"
#include "sdk/ChosenService.h"
#include "sdk/analytics/LocalAnalyticsService.h"

namespace kesto::sdk {

std::shared_ptr<AnalyticsService> AnalyticsService::Current() {
    return ChosenService<AnalyticsService>::Current(
        [] { return std::make_shared<LocalAnalyticsService>(engine::Application::PersistentDataPath()); });
}

void AnalyticsService::Use(std::shared_ptr<AnalyticsService> service) {
    ChosenService<AnalyticsService>::Use(std::move(service));
}

}  // namespace kesto::sdk
