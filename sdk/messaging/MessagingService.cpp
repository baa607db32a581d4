/*
 * Decides which messaging service the app gets. Configure stores the broker settings, and
 * MakeDefault, handed to ChosenService as the factory, reads them when a default service is made;
 * a later Configure does not alter a service that already exists.
 */
#include "sdk/messaging/MessagingService.h"

#include <mutex>
#include <utility>

#include "engine/platform/Application.h"
#include "sdk/ChosenService.h"
#include "sdk/messaging/LocalMessagingService.h"
#include "sdk/messaging/MqttMessagingService.h"

namespace kesto::sdk::messaging {

namespace {

std::mutex& BrokerLock() {
    static std::mutex lock;
    return lock;
}

BrokerSettings& Broker() {
    static BrokerSettings settings;
    return settings;
}

std::shared_ptr<MessagingService> MakeDefault() {
    BrokerSettings broker;
    {
        // Copied under the lock, so the services are built without holding it.
        std::lock_guard<std::mutex> guard(BrokerLock());
        broker = Broker();
    }
    const std::filesystem::path data = engine::Application::PersistentDataPath();
    // Made in both cases: with a broker, the MQTT service is given this local one to work with.
    auto local = std::make_shared<LocalMessagingService>(data);
    if (broker.url.empty()) return local;
    return std::make_shared<MqttMessagingService>(local, broker, data);
}

}  // namespace

std::shared_ptr<MessagingService> MessagingService::Current() {
    return ChosenService<MessagingService>::Current(MakeDefault);
}

void MessagingService::Use(std::shared_ptr<MessagingService> service) {
    ChosenService<MessagingService>::Use(std::move(service));
}

void MessagingService::Configure(BrokerSettings settings) {
    std::lock_guard<std::mutex> guard(BrokerLock());
    Broker() = std::move(settings);
}

}  // namespace kesto::sdk::messaging
