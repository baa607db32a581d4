#include "push/CloudMessaging.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>
#include <vector>

#include "config/OperatorConfig.h"
#include "dialogs/Dialogs.h"
#include "dialogs/LabelledAction.h"
#include "dialogs/LinkOut.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Trace.h"
#include "engine/platform/Application.h"
#include "player/IPlaybackGate.h"
#include "services/appstate/AppStateService.h"
#include "services/netStatus/NetStatusService.h"

namespace kesto {

using engine::Log;
using engine::Trace;
using namespace sdk::messaging;

namespace {

const char* ResultName(const MessagingTaskBase& task) {
    switch (task.Status()) {
        case TaskStatus::Completed: return "completed";
        case TaskStatus::Faulted: return "faulted";
        case TaskStatus::Canceled: return "canceled";
        case TaskStatus::Pending: break;
    }
    return "pending";
}

bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char t) {
               return p == std::tolower(static_cast<unsigned char>(t));
           });
}

// Only web links are opened: a message must not be able to start whatever program the desktop
// has registered for some other scheme.
bool IsWebLink(const std::string& url) {
    const std::size_t schemeLength = StartsWithNoCase(url, "https://") ? 8 : StartsWithNoCase(url, "http://") ? 7 : 0;
    if (schemeLength == 0 || url.size() == schemeLength) return false;
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

engine::Trace::Json DataPairs(const Message& message) {
    auto pairs = engine::Trace::Json::array();
    for (const auto& [key, value] : message.data) pairs.push_back({key, value});
    return pairs;
}

}  // namespace

CloudMessaging::CloudMessaging(DialogsLookup dialogs) : dialogs(std::move(dialogs)), self(this, lifetime) {}

CloudMessaging::~CloudMessaging() {
    // First: waits for work running on the service's thread, and no later work starts.
    lifetime.End();
    if (auto service = registeredWith.lock()) service->RemoveListeners(this);
}

void CloudMessaging::Initialize() {
    if (hasBeenInitialized) return;
    const std::shared_ptr<MessagingService> service = MessagingService::Current();
    FollowAppState(service);
    // Both run side by side: the subscription does not wait for the check.
    service->SubscribeAsync(TOPIC).ContinueWith([self = self](const MessagingTask<std::monostate>& task) {
        self.Run([&](CloudMessaging& owner) {
            owner.LogTaskCompletion(task, "SubscribeAsync");
            Trace::Emit([&] {
                return Trace::Json{{"ev", "push"}, {"op", "subscribed"}, {"result", ResultName(task)}};
            });
        });
    });
    service->CheckAndFixDependenciesAsync().ContinueWith(
        [self = self, service = std::weak_ptr(service)](const MessagingTask<DependencyStatus>& task) {
            self.Run([&](CloudMessaging& owner) { owner.OnDependencyCheck(task, service.lock()); });
        });
}

void CloudMessaging::FollowAppState(const std::shared_ptr<MessagingService>& service) {
    followedBy = service;
    if (appStateFollowed.Active()) return;
    appStateFollowed = appstate::AppStateService::ListenAppStatusChange(this, &CloudMessaging::AppStatusChange);
    // Calls back at once with the current status.
    netStatusFollowed = netStatus::NetStatusService::ListenNetStatusChange(this, &CloudMessaging::NetStatusChange);
}

void CloudMessaging::AppStatusChange(appstate::APPSTATETYPE state) {
    if (auto service = followedBy.lock()) service->OnApplicationPause(state == appstate::APPSTATETYPE::PAUSE_OR_QUIT);
}

void CloudMessaging::NetStatusChange(netStatus::NETSTATUS status) {
    if (auto service = followedBy.lock()) service->OnNetworkChanged(status == netStatus::NETSTATUS::AVAILABLE);
}

void CloudMessaging::OnDependencyCheck(const MessagingTask<DependencyStatus>& task,
                                       const std::shared_ptr<MessagingService>& service) {
    Log::Info("Start Checkpost 3");
    if (task.IsFaulted() || task.IsCanceled()) Log::Info("is faulted");
    Log::Info("Start Checkpost 4");
    const std::optional<DependencyStatus> answer = task.Result();
    Trace::Json event{{"ev", "push"}, {"op", "check"}, {"result", ResultName(task)}};
    if (answer) event["status"] = DependencyStatusName(*answer);
    // A check that failed or was cancelled has no answer.
    if (answer) TakeDependencyStatus(*answer, service);
    // Last: whoever waits for the event on another thread finds what the check led to (the
    // status, its error line, the handlers) already done.
    Trace::Emit(event);
}

void CloudMessaging::TakeDependencyStatus(DependencyStatus status, const std::shared_ptr<MessagingService>& service) {
    dependencyStatus = status;
    if (status != DependencyStatus::Available) {
        Log::Error("Could not resolve all Firebase dependencies: " + DependencyStatusName(status));
        return;
    }
    Log::Info("Start Checkpost 5");
    // Two checks in flight (two loads of the catalogue scene) may both answer Available; only
    // the first registers, or every message would be handled twice.
    if (!hasBeenInitialized.exchange(true) && service) RegisterHandlers(service);
}

void CloudMessaging::RegisterHandlers(const std::shared_ptr<MessagingService>& service) {
    registeredWith = service;
    service->AddMessageReceived(this, [self = self](MessagingService* sender, const MessageReceivedEventArgs& e) {
        self.Run([&](CloudMessaging& owner) { owner.OnMessageReceived(sender, e); });
    });
    service->AddTokenReceived(this, [self = self](MessagingService* sender, const TokenReceivedEventArgs& e) {
        self.Run([&](CloudMessaging& owner) { owner.OnTokenReceived(sender, e); });
    });
}

void CloudMessaging::OnMessageReceived(MessagingService* /*sender*/, const MessageReceivedEventArgs& e) {
    const Message& message = e.message;
    Log::Info("Received a new message");
    if (message.notification) {
        Log::Info("title: " + message.notification->title);
        Log::Info("body: " + message.notification->body);
    }
    if (!message.from.empty()) Log::Info("from: " + message.from);
    if (!message.link.empty()) Log::Info("link: " + message.link);
    if (!message.data.empty()) {
        Log::Info("data:");
        for (const auto& [key, value] : message.data) {
            Log::Info(std::string("  ").append(key).append(": ").append(value));
            ActOnPair(key, value);
        }
    }
    // Last, so that whoever waits for it finds the message's UI work already queued.
    Trace::Emit([&] {
        return Trace::Json{{"ev", "push"}, {"op", "received"}, {"from", message.from}, {"data", DataPairs(message)}};
    });
}

void CloudMessaging::ActOnPair(const std::string& key, const std::string& value) {
    if (key == "promo") {
        if (!IsWebLink(value)) {
            Log::Error("[push] the promo link is not an http or https URL: not opened");
            return;
        }
        engine::MainThreadQueue::Post([value] {
            // A link leads out of the app, which the rest screen must not let happen.
            if (!IPlaybackGate::LinkMayOpen()) {
                Log::Info("[push] the promo link is not opened while the app rests");
                return;
            }
            ui::dialogs::LinkOut::Open(value);
        });
    } else if (key == "update") {
        engine::MainThreadQueue::Post(
            [self = self, value] { self.Run([&](CloudMessaging& owner) { owner.OfferUpdate(value); }); });
    }
}

void CloudMessaging::OfferUpdate(const std::string& version) {
    if (version == engine::Application::Version()) return;
    ui::dialogs::Dialogs* manager = dialogs ? dialogs() : nullptr;
    if (!manager) {
        Log::Error("[push] no dialog manager: the update notice is not shown");
        return;
    }
    // No parental gate. A question whose "Yes" did nothing would tell the user the app cannot
    // be updated: "Yes" opens the app's store page, in the operator's store-link form (behind the
    // gate in lock mode, as every way out of the app is); "No" only closes the dialog.
    manager->ShowGenericDialogDirect(
        "Info", "New Update is available.\n Update Now?.",
        {misc::LabelledAction("Yes", [] { ui::dialogs::LinkOut::Open(OperatorConfig::Current().StoreLink()); }),
         misc::LabelledAction("No")},
        false);
}

void CloudMessaging::OnTokenReceived(MessagingService* /*sender*/, const TokenReceivedEventArgs& /*e*/) {
    // The token is accepted and not used; it names this device to the service, so it is never
    // logged or traced.
    Trace::Emit([&] { return Trace::Json{{"ev", "push"}, {"op", "token"}}; });
}

bool CloudMessaging::LogTaskCompletion(const MessagingTaskBase& task, const std::string& operation) {
    if (task.IsCanceled()) {
        Log::Info(operation + " canceled.");
        return false;
    }
    if (task.IsFaulted()) {
        Log::Info(operation + " encounted an error.");
        for (const TaskError& error : task.Errors()) {
            const std::string prefix = error.code ? "Error." + ErrorCodeName(*error.code) + ": " : "";
            Log::Info(prefix + error.message);
        }
        return false;
    }
    if (task.IsCompleted()) {
        Log::Info(operation + " completed");
        return true;
    }
    return false;
}

}  // namespace kesto
