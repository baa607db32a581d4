#include "sdk/messaging/MessagingService.h"

#include <mutex>

#include "engine/platform/Application.h"
#include "sdk/messaging/LocalMessagingService.h"
#include "sdk/messaging/MqttMessagingService.h"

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

BrokerSettings& Broker() {
    static BrokerSettings settings;
    return settings;
}

std::shared_ptr<MessagingService> MakeDefault() {
    const std::filesystem::path data = engine::Application::PersistentDataPath();
    auto local = std::make_shared<LocalMessagingService>(data);
    if (Broker().url.empty()) return local;
    return std::make_shared<MqttMessagingService>(local, Broker(), data);
}
}  // namespace

std::shared_ptr<MessagingService> MessagingService::Current() {
    std::lock_guard<std::mutex> guard(ServiceLock());
    auto& service = Chosen();
    if (!service) service = MakeDefault();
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

void MessagingService::Configure(BrokerSettings settings) {
    std::lock_guard<std::mutex> guard(ServiceLock());
    Broker() = std::move(settings);
}

}  // namespace kesto::sdk::messaging
