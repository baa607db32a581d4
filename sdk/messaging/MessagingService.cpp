#include "sdk/messaging/MessagingService.h"

#include <utility>

#include "engine/platform/Application.h"
#include "sdk/ChosenService.h"
#include "sdk/messaging/LocalMessagingService.h"

namespace kesto::sdk::messaging {

std::shared_ptr<MessagingService> MessagingService::Current() {
    return ChosenService<MessagingService>::Current(
        [] { return std::make_shared<LocalMessagingService>(engine::Application::PersistentDataPath()); });
}

void MessagingService::Use(std::shared_ptr<MessagingService> service) {
    ChosenService<MessagingService>::Use(std::move(service));
}

}  // namespace kesto::sdk::messaging
