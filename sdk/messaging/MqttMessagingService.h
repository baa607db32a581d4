#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sdk/messaging/BrokerAddress.h"
#include "sdk/messaging/BrokerSettings.h"
#include "sdk/messaging/LocalMessagingService.h"
#include "sdk/messaging/MessagingService.h"
#include "sdk/messaging/MqttConnection.h"

namespace kesto::sdk::messaging {

// The messaging service over an MQTT broker. The first subscription connects (MqttConnection,
// on its own thread) and subscribes for real: the task ends with the broker's SUBACK, faults when
// the broker refuses the login or cannot be reached, and is cancelled when it does not answer.
// A PUBLISH on a subscribed topic carries one message as the same JSON object as an inbox file,
// checked the same way; it joins the local stand-in's delivery, which also keeps reading the
// inbox, so the listeners hear both on one thread in arrival order. The dependency check answers
// Available when the MQTT library started and the broker URL is valid.
class MqttMessagingService : public MessagingService {
public:
    // `dataFolder` keeps the install's client id (PushClientId); empty: a new one every run.
    MqttMessagingService(std::shared_ptr<LocalMessagingService> local, BrokerSettings settings,
                         std::filesystem::path dataFolder);
    ~MqttMessagingService() override;

    MessagingTask<std::monostate> SubscribeAsync(const std::string& topic) override;
    MessagingTask<DependencyStatus> CheckAndFixDependenciesAsync() override;
    void AddMessageReceived(const void* key, MessageListener listener) override;
    void AddTokenReceived(const void* key, TokenListener listener) override;
    void RemoveListeners(const void* key) override;
    void OnApplicationPause(bool paused) override;
    void OnNetworkChanged(bool available) override;

    // The stand-in behind the broker: the inbox, the listeners, the control surface.
    const std::shared_ptr<LocalMessagingService>& Local() const { return local; }

private:
    using SubscribeTask = MessagingTask<std::monostate>;

    // The connection, made at the first subscription. Under `lock`.
    std::unique_ptr<MqttConnection> Connect();
    // The connection's events, on its thread.
    void OnConnected();
    void OnTrouble(const MqttConnection::Trouble& trouble);
    void OnSubscribed(const std::string& topic, bool granted);
    void OnBrokerMessage(const std::string& topic, const std::string& payload);
    // Takes the subscriptions still waiting for an answer (of `topic` only, when given).
    std::vector<SubscribeTask> TakePending(const std::optional<std::string>& topic);
    // Ends `task` on the service's thread.
    void End(const SubscribeTask& task, std::function<void(const SubscribeTask&)> ending) const;

    const std::shared_ptr<LocalMessagingService> local;
    const BrokerSettings settings;
    const std::filesystem::path dataFolder;
    std::optional<BrokerAddress> address;
    std::string addressError;

    // Guards what follows; the connection's events take it, so it is never held while waiting
    // for the connection's thread.
    std::mutex lock;
    std::vector<std::pair<SubscribeTask, std::string>> pending;
    std::vector<std::string> subscribed;
    bool paused = false;
    bool networkAvailable = true;
    std::unique_ptr<MqttConnection> connection;
};

}  // namespace kesto::sdk::messaging
