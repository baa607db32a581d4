#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>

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

    // The service of this run: a LocalMessagingService over the persistent data folder, made at
    // the first call, unless another one was chosen.
    static std::shared_ptr<MessagingService> Current();
    // Chooses the service (tests, the demo); nullptr goes back to the default, made anew.
    static void Use(std::shared_ptr<MessagingService> service);
};

}  // namespace kesto::sdk::messaging
