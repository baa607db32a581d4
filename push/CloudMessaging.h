#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Alive.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Subscription.h"
#include "sdk/messaging/DependencyStatus.h"
#include "sdk/messaging/Message.h"
#include "sdk/messaging/MessagingService.h"
#include "sdk/messaging/MessagingTask.h"
#include "services/appstate/APPSTATETYPE.h"
#include "services/netStatus/NETSTATUS.h"

namespace kesto {

namespace ui::dialogs {
class Dialogs;
}

// Push messaging: every install subscribes to the topic "kesto_all". A message received while the
// app runs may carry "promo", a link the app opens at once, and "update", a version that makes
// the app offer an update when it is not its own; everything else in it only goes to the log.
//
// The continuations of the set-up and the message handlers run on the messaging service's
// thread. They touch only the two fields below, the log and the handlers' registration; the
// dialog and the opening of a link are handed to the UI thread.
class CloudMessaging {
public:
    static constexpr const char* TOPIC = "kesto_all";
    // The dialog manager of the catalogue scene, absent while there is none. UI thread.
    using DialogsLookup = std::function<ui::dialogs::Dialogs*()>;

    explicit CloudMessaging(DialogsLookup dialogs);
    virtual ~CloudMessaging();
    CloudMessaging(const CloudMessaging&) = delete;
    CloudMessaging& operator=(const CloudMessaging&) = delete;

    // UnavailableOther until a dependency check has answered.
    std::atomic<sdk::messaging::DependencyStatus> dependencyStatus{sdk::messaging::DependencyStatus::UnavailableOther};
    // Set once a check answered Available and the handlers are registered.
    std::atomic<bool> hasBeenInitialized{false};

    // Subscribes to the topic and checks the service's dependencies, side by side, unless an
    // earlier check already answered Available. UI thread; returns at once.
    void Initialize();

    // The messaging service's events, on its thread.
    virtual void OnMessageReceived(sdk::messaging::MessagingService* sender,
                                   const sdk::messaging::MessageReceivedEventArgs& e);
    virtual void OnTokenReceived(sdk::messaging::MessagingService* sender,
                                 const sdk::messaging::TokenReceivedEventArgs& e);

    // Logs how an asynchronous operation ended; true only when it completed without fault or
    // cancellation. Any thread.
    bool LogTaskCompletion(const sdk::messaging::MessagingTaskBase& task, const std::string& operation);

private:
    // Tells the messaging service when the app goes to the background or loses the network, as
    // the other services follow them, so that it holds a connection only while one is of use.
    void FollowAppState(const std::shared_ptr<sdk::messaging::MessagingService>& service);
    void AppStatusChange(appstate::APPSTATETYPE state);
    void NetStatusChange(netStatus::NETSTATUS status);

    void OnDependencyCheck(const sdk::messaging::MessagingTask<sdk::messaging::DependencyStatus>& task,
                           const std::shared_ptr<sdk::messaging::MessagingService>& service);
    // What an answered check leads to: the status kept, and the handlers registered once it is
    // Available.
    void TakeDependencyStatus(sdk::messaging::DependencyStatus status,
                              const std::shared_ptr<sdk::messaging::MessagingService>& service);
    void RegisterHandlers(const std::shared_ptr<sdk::messaging::MessagingService>& service);
    // What a message's data asks for, handed to the UI thread in the order of the pairs.
    void ActOnPair(const std::string& key, const std::string& value);
    // UI thread.
    void OfferUpdate(const std::string& version);

    DialogsLookup dialogs;
    // Lets work on other threads find out whether this object still exists, and keeps it from
    // going while that work runs.
    engine::Lifetime lifetime;
    engine::Alive<CloudMessaging> self;
    std::weak_ptr<sdk::messaging::MessagingService> registeredWith;
    // The service that hears of pauses and net-status changes; UI thread.
    std::weak_ptr<sdk::messaging::MessagingService> followedBy;
    engine::Subscription appStateFollowed;
    engine::Subscription netStatusFollowed;
};

}  // namespace kesto
