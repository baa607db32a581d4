#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "sdk/messaging/BrokerSettings.h"
#include "sdk/messaging/DependencyStatus.h"
#include "sdk/messaging/Message.h"
#include "sdk/messaging/MessagingTask.h"

namespace kesto::sdk::messaging {

// The push-messaging service as the app calls it: a topic subscription and the check that the
// service can run on this device, both asynchronous, and two events, a message arrived and the
// registration token arrived. The events are raised on the service's own thread, never on the
// UI thread. Any thread.
class MessagingService {
public:
    using MessageListener = std::function<void(MessagingService* sender, const MessageReceivedEventArgs&)>;
    using TokenListener = std::function<void(MessagingService* sender, const TokenReceivedEventArgs&)>;

    virtual ~MessagingService() = default;

    virtual MessagingTask<std::monostate> SubscribeAsync(const std::string& topic) = 0;
    // Answers whether the service can run here, fixing what it can first.
    virtual MessagingTask<DependencyStatus> CheckAndFixDependenciesAsync() = 0;

    // Listeners are registered under a key of the caller's choosing; RemoveListeners(key) takes
    // away every listener of that key.
    virtual void AddMessageReceived(const void* key, MessageListener listener) = 0;
    virtual void AddTokenReceived(const void* key, TokenListener listener) = 0;
    virtual void RemoveListeners(const void* key) = 0;

    // What the app's state means for a connection to the service: in the background, or without
    // a network, none is held; back again, it is made at once. The local stand-in has no
    // connection to hold. UI thread.
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnNetworkChanged(bool /*available*/) {}

    // The service of this run, made at the first call unless another one was chosen: a
    // LocalMessagingService over the persistent data folder, behind an MqttMessagingService when
    // a broker is configured.
    static std::shared_ptr<MessagingService> Current();
    // Chooses the service (tests, the demo); nullptr goes back to the default, made anew.
    static void Use(std::shared_ptr<MessagingService> service);
    // The broker the default service connects to (start-up, before the first Current); an empty
    // URL: none.
    static void Configure(BrokerSettings settings);
};

}  // namespace kesto::sdk::messaging
