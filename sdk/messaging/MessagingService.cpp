#include "sdk/messaging/MessagingService.h"

#include <mutex>

#include "engine/platform/Application.h"
#include "sdk/messaging/LocalMessagingService.h"

namespace kesto::sdk::messaging {

namespace {
std::mutex& ServiceLock() {
    static std::mutex lock;
    return lock;
}

std::shared_ptr<MessagingService>& Chosen() {
    static std::shared_ptr<MessagingService> service;
    return service;
}
}  // namespace

std::shared_ptr<MessagingService> MessagingService::Current() {
    std::lock_guard<std::mutex> guard(ServiceLock());
    auto& service = Chosen();
    if (!service) service = std::make_shared<LocalMessagingService>(engine::Application::PersistentDataPath());
    return service;
}

void MessagingService::Use(std::shared_ptr<MessagingService> service) {
    std::shared_ptr<MessagingService> previous;
    {
        std::lock_guard<std::mutex> guard(ServiceLock());
        previous = std::exchange(Chosen(), std::move(service));
    }
    // Outside the lock: a stand-in that goes away joins its threads, whose listeners may ask for
    // the current service.
    previous.reset();
}

}  // namespace kesto::sdk::messaging
