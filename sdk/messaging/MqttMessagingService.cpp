/*
 * Ties subscription tasks to the broker's answers and feeds broker messages into the local
 * service. SubscribeAsync records the task in pending and passes the prefixed topic to the
 * connection; the connection's events later take tasks out, and End hands their outcome to the
 * local service's scheduler. A message passes a topic filter, a size limit and the inbox parser
 * before local delivers it. The service's lock may be held while calling into the connection,
 * which raises its events with its own lock free, so the two locks are taken in one order.
 */
#include "sdk/messaging/MqttMessagingService.h"

#include <mosquitto.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "sdk/messaging/MosquittoLibrary.h"
#include "sdk/messaging/PushClientId.h"
#include "sdk/messaging/PushInbox.h"

namespace kesto::sdk::messaging {

using engine::Log;
using engine::Trace;
using TroubleKind = MqttConnection::TroubleKind;

namespace {

// CONNACK codes of MQTT 3.1.1.
constexpr int SERVER_UNAVAILABLE = 3;
constexpr int BAD_USERNAME_OR_PASSWORD = 4;
constexpr int NOT_AUTHORIZED = 5;

// The messaging error code of a broker's refusal, where one fits.
std::optional<MessagingErrorCode> CodeOfRefusal(int refusal) {
    // For example, code 5 gives NotRegistered, while code 2, a rejected client id, falls to
    // Unknown.
    switch (refusal) {
        case SERVER_UNAVAILABLE: return MessagingErrorCode::Unavailable;
        case BAD_USERNAME_OR_PASSWORD:
        case NOT_AUTHORIZED: return MessagingErrorCode::NotRegistered;
        default: return MessagingErrorCode::Unknown;
    }
}

const char* KindName(TroubleKind kind) {
    switch (kind) {
        case TroubleKind::Unreachable: return "unreachable";
        case TroubleKind::Refused: return "refused";
        case TroubleKind::TimedOut: return "timeout";
        case TroubleKind::Lost: return "lost";
    }
    return "unreachable";
}

void TraceBroker(const char* op, Trace::Json fields = Trace::Json::object()) {
    Trace::Emit([&] {
        Trace::Json event{{"ev", "broker"}, {"op", op}};
        // The update overwrites equal keys, so fields must not contain ev or op.
        event.update(fields);
        return event;
    });
}

}  // namespace

MqttMessagingService::MqttMessagingService(std::shared_ptr<LocalMessagingService> local, BrokerSettings settings,
                                           std::filesystem::path dataFolder)
    : local(std::move(local)), settings(std::move(settings)), dataFolder(std::move(dataFolder)) {
    // The parameter has been moved from, so the member is read. A bad URL does not stop the
    // service: address stays empty, which makes each SubscribeAsync fault and keeps the dependency
    // check from answering Available.
    auto parsed = BrokerAddress::Parse(this->settings.url);
    if (parsed) {
        address = *parsed;
    } else {
        addressError = parsed.Error();
        Log::Error("[messaging] " + addressError + ": push messages come from the inbox only");
    }
}

// The connection is reset without taking the lock, because the thread it joins may need that lock
// in an event. After that no event can take from pending, so the tasks left there are cancelled
// here.
MqttMessagingService::~MqttMessagingService() {
    // Joins the connection's thread (a clean DISCONNECT first) while everything it calls exists.
    connection.reset();
    for (const auto& task : TakePending(std::nullopt)) task.Cancel();
}

MessagingTask<std::monostate> MqttMessagingService::SubscribeAsync(const std::string& topic) {
    auto task = SubscribeTask::Create(local->Scheduler());
    const std::string full = settings.topicPrefix + topic;
    if (!address) {
        End(task, [error = addressError](const SubscribeTask& ended) {
            ended.Fault({TaskError{error, std::nullopt}});
        });
        return task;
    }
    // The bare name is tested as well, since a prefix such as app/ can pass as a topic on its own.
    // The publish check rejects the wildcards + and #, so comparing whole strings is enough to
    // match answers and messages later.
    if (topic.empty() || mosquitto_pub_topic_check(full.c_str()) != MOSQ_ERR_SUCCESS) {
        End(task, [full](const SubscribeTask& ended) {
            ended.Fault({TaskError{"the topic name \"" + full + "\" is not valid", MessagingErrorCode::InvalidTopic}});
        });
        return task;
    }
    std::lock_guard guard(lock);
    // Queued before the connection hears of the topic, so a fast answer finds its task. The lock
    // is held to the end, so two first calls cannot make two connections.
    pending.emplace_back(task, full);
    if (std::find(subscribed.begin(), subscribed.end(), full) == subscribed.end()) subscribed.push_back(full);
    if (!connection) connection = Connect();
    connection->Subscribe(full);
    return task;
}

std::unique_ptr<MqttConnection> MqttMessagingService::Connect() {
    MqttConnection::Events events;
    events.connected = [this] { OnConnected(); };
    events.disconnected = [] { TraceBroker("disconnected"); };
    events.trouble = [this](const MqttConnection::Trouble& trouble) { OnTrouble(trouble); };
    events.subscribed = [this](const std::string& topic, bool granted) { OnSubscribed(topic, granted); };
    events.message = [this](const std::string& topic, std::string payload) { OnBrokerMessage(topic, payload); };
    auto made =
        std::make_unique<MqttConnection>(settings, *address, PushClientId::LoadOrCreate(dataFolder), std::move(events));
    // A pause or a loss of network may have come before the first subscription; the remembered
    // values are handed on here.
    made->SetPaused(paused);
    made->SetNetworkAvailable(networkAvailable);
    return made;
}

MessagingTask<DependencyStatus> MqttMessagingService::CheckAndFixDependenciesAsync() {
    auto task = MessagingTask<DependencyStatus>::Create(local->Scheduler());
    DependencyStatus status = DependencyStatus::Available;
    if (!MosquittoLibrary::Loads()) {
        status = DependencyStatus::UnavailableMissing;
    } else if (!address) {
        status = DependencyStatus::UnavailableOther;
    }
    local->Scheduler()([task, status] { task.Complete(status); });
    return task;
}

void MqttMessagingService::AddMessageReceived(const void* key, MessageListener listener) {
    // The events reach the app with this service as their sender.
    local->AddMessageReceived(key, [this, listener = std::move(listener)](
                                       MessagingService*, const MessageReceivedEventArgs& e) { listener(this, e); });
}

void MqttMessagingService::AddTokenReceived(const void* key, TokenListener listener) {
    local->AddTokenReceived(key, [this, listener = std::move(listener)](
                                     MessagingService*, const TokenReceivedEventArgs& e) { listener(this, e); });
}

void MqttMessagingService::RemoveListeners(const void* key) { local->RemoveListeners(key); }

void MqttMessagingService::OnApplicationPause(bool value) {
    std::lock_guard guard(lock);
    paused = value;
    if (connection) connection->SetPaused(value);
}

void MqttMessagingService::OnNetworkChanged(bool available) {
    std::lock_guard guard(lock);
    networkAvailable = available;
    if (connection) connection->SetNetworkAvailable(available);
}

void MqttMessagingService::OnConnected() {
    Log::Info("[messaging] connected to the broker " + address->Describe());
    TraceBroker("connected");
}

// Except after a loss, one failed attempt ends every waiting task, whatever its topic. The topics
// stay in subscribed and with the connection, which sends them at the next login; a SUBACK that
// comes then may find no task to end.
void MqttMessagingService::OnTrouble(const MqttConnection::Trouble& trouble) {
    Log::Error("[messaging] the broker " + address->Describe() + ": " + trouble.reason);
    TraceBroker("trouble", {{"kind", KindName(trouble.kind)}});
    // A lost connection keeps its subscriptions waiting: they are sent again with the next one.
    if (trouble.kind == TroubleKind::Lost) return;
    for (const auto& task : TakePending(std::nullopt)) {
        switch (trouble.kind) {
            case TroubleKind::TimedOut: End(task, [](const SubscribeTask& ended) { ended.Cancel(); }); break;
            case TroubleKind::Refused:
                // Reason and code are copied into the ending, because trouble may be gone by the
                // time the scheduler runs it.
                End(task, [reason = "the broker refused the connection: " + trouble.reason,
                           code = CodeOfRefusal(trouble.refusal)](const SubscribeTask& ended) {
                    ended.Fault({TaskError{reason, code}});
                });
                break;
            case TroubleKind::Unreachable:
            case TroubleKind::Lost:
                End(task, [reason = "the broker cannot be reached: " + trouble.reason](const SubscribeTask& ended) {
                    ended.Fault({TaskError{reason, MessagingErrorCode::Unavailable}});
                });
                break;
        }
    }
}

void MqttMessagingService::OnSubscribed(const std::string& topic, bool granted) {
    TraceBroker("subscribed", {{"granted", granted}});
    // Several calls may be waiting on the same topic; one SUBACK ends them all.
    for (const auto& task : TakePending(topic)) {
        if (granted) {
            End(task, [](const SubscribeTask& ended) { ended.Complete({}); });
        } else {
            End(task, [topic](const SubscribeTask& ended) {
                ended.Fault(
                    {TaskError{"the broker refused the subscription to " + topic, MessagingErrorCode::Unknown}});
            });
        }
    }
}

void MqttMessagingService::OnBrokerMessage(const std::string& topic, const std::string& payload) {
    {
        // A persistent session may still hold a subscription of an earlier configuration (another
        // topic prefix): its messages are not for this app.
        std::lock_guard guard(lock);
        // The comparison is with the full topic, prefix included. The lock covers only this
        // look-up, so parsing and delivery run without it.
        if (std::find(subscribed.begin(), subscribed.end(), topic) == subscribed.end()) return;
    }
    const auto drop = [](const std::string& reason) {
        Log::Error("[messaging] malformed broker message (" + reason + "): dropped");
        TraceBroker("dropped", {{"reason", reason}});
    };
    // Checked before parsing: a payload of exactly MAX_FILE_BYTES passes, one byte more is
    // dropped.
    if (payload.size() > PushInbox::MAX_FILE_BYTES) {
        drop("larger than " + std::to_string(PushInbox::MAX_FILE_BYTES) + " bytes");
        return;
    }
    std::string error;
    std::optional<Message> message = PushInbox::Parse(payload, error);
    if (!message) {
        drop(error);
        return;
    }
    local->Deliver(std::move(*message));
}

std::vector<MqttMessagingService::SubscribeTask> MqttMessagingService::TakePending(
    const std::optional<std::string>& topic) {
    std::vector<SubscribeTask> taken;
    std::lock_guard guard(lock);
    // Removal under the lock gives each task to a single caller to end. With pending holding
    // topics a, b, a, a call for a takes the first and last and leaves b; nullopt takes all three.
    // The lock is released on return, before the callers end what they took.
    std::erase_if(pending, [&](const auto& entry) {
        if (topic && entry.second != *topic) return false;
        taken.push_back(entry.first);
        return true;
    });
    return taken;
}

// The queued call holds copies of the task and the ending and nothing of this service, so it can
// still run after the service is gone.
void MqttMessagingService::End(const SubscribeTask& task, std::function<void(const SubscribeTask&)> ending) const {
    local->Scheduler()([task, ending = std::move(ending)] { ending(task); });
}

}  // namespace kesto::sdk::messaging
