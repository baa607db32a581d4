/*
 * Runs one broker connection as a loop on its own thread. Public calls only change the wanted
 * state under the lock and wake the thread; Run then closes, connects, subscribes or makes one
 * network pass to match it. The library's callbacks run inside mosquitto_loop in Step, so they
 * share client, sessionUp and subscribing with Run without locking. Events are raised with the
 * lock released, so a handler may take a lock that another thread holds while calling in here.
 */
#include "sdk/messaging/MqttConnection.h"

#include <mosquitto.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/platform/FrameGate.h"

namespace kesto::sdk::messaging {

namespace {

// How long one pass of the network loop may wait for the socket: the longest a pause, a change
// of network or the quit waits for the thread while a connection is open.
constexpr int LOOP_TIMEOUT_MS = 100;
constexpr int QOS_AT_LEAST_ONCE = 1;
constexpr int SUBACK_FAILURE = 0x80;

// errno holds the cause only until another call overwrites it, so this must run straight after the
// library call that failed.
std::string ReasonOf(int code) {
    return code == MOSQ_ERR_ERRNO ? std::string(std::strerror(errno)) : MosquittoLibrary::ErrorText(code);
}

}  // namespace

// The thread is the last member declared, so everything Run reads is initialised before it starts.
MqttConnection::MqttConnection(BrokerSettings settings, BrokerAddress address, std::string clientId, Events events)
    : settings(std::move(settings)),
      address(std::move(address)),
      clientId(std::move(clientId)),
      events(std::move(events)),
      nextAttempt(Clock::now()),
      thread(&MqttConnection::Run, this) {}

MqttConnection::~MqttConnection() {
    {
        std::lock_guard guard(lock);
        stopping = true;
    }
    wake.notify_all();
    thread.join();
    // Run may stop before a change has been followed, which would leave the hold in place. After
    // the join the connection's thread can no longer touch this object.
    engine::FrameGate::Release(this);
}

void MqttConnection::Subscribe(const std::string& topic) {
    {
        std::lock_guard guard(lock);
        if (std::find(topics.begin(), topics.end(), topic) == topics.end()) {
            topics.push_back(topic);
            HoldFramesForTheChange();
        }
        changed = true;
    }
    wake.notify_all();
}

void MqttConnection::SetPaused(bool value) {
    {
        std::lock_guard guard(lock);
        if (paused != value) HoldFramesForTheChange();
        paused = value;
        changed = true;
    }
    wake.notify_all();
}

void MqttConnection::SetNetworkAvailable(bool available) {
    {
        std::lock_guard guard(lock);
        if (networkAvailable != available) HoldFramesForTheChange();
        networkAvailable = available;
        changed = true;
    }
    wake.notify_all();
}

void MqttConnection::HoldFramesForTheChange() {
    engine::FrameGate::Hold(this, engine::GateWait::UntilReleasedThenPace, FRAME_WAIT_BOUND);
}

void MqttConnection::Run() {
    std::unique_lock guard(lock);
    while (!stopping) {
        const auto woken = [this] { return stopping || changed; };
        if (paused || !networkAvailable) {
            if (client) {
                guard.unlock();
                Disconnect();
                if (events.disconnected) events.disconnected();
                guard.lock();
            }
            engine::FrameGate::Release(this);
            // Back in the foreground or on the network, the app connects at once.
            backoff.Reset();
            // This time is already past when the wait ends, so the pass that finds the app active
            // and the network up goes straight to StartAttempt.
            nextAttempt = Clock::now();
            wake.wait(guard, woken);
            changed = false;
            continue;
        }
        if (!client) {
            if (Clock::now() < nextAttempt) {
                // A call cuts the wait short but does not move nextAttempt: a pause is followed at
                // once, while a new topic only leads back to this wait.
                wake.wait_until(guard, nextAttempt, woken);
                changed = false;
                continue;
            }
            guard.unlock();
            StartAttempt();
            guard.lock();
            continue;
        }
        // Collected under the lock, because other threads add to topics, and sent after it is
        // released. With topics a and b and only a in sentThisSession, unsent is b.
        std::vector<std::string> unsent;
        if (sessionUp) {
            for (const auto& topic : topics) {
                if (!sentThisSession.contains(topic)) unsent.push_back(topic);
            }
        }
        // Cleared before the unlock, so a call made during the network pass sets it again and
        // stops the release of the frame gate below.
        changed = false;
        guard.unlock();
        SendSubscriptions(unsent);
        Step();
        guard.lock();
        // A change asked for meanwhile is followed first, in the next pass.
        if (!changed && AllAnswered()) engine::FrameGate::Release(this);
    }
    guard.unlock();
    // An end by destruction raises no disconnected event, unlike a pause.
    Disconnect();
}

void MqttConnection::StartAttempt() {
    auto made = MosquittoLibrary::NewClient(settings, address, clientId, MosquittoLibrary::Session::Persistent, this);
    if (!made) {
        Fail({TroubleKind::Unreachable, 0, made.Error()});
        return;
    }
    client = std::move(*made);
    mosquitto_connect_callback_set(client.get(), &MqttConnection::OnConnect);
    mosquitto_subscribe_callback_set(client.get(), &MqttConnection::OnSubscribe);
    mosquitto_message_callback_set(client.get(), &MqttConnection::OnMessage);
    sessionUp = false;
    refusal = 0;
    sentThisSession.clear();
    subscribing.clear();
    attemptStarted = Clock::now();
    if (const int rc = mosquitto_connect_async(client.get(), address.host.c_str(), address.port, KEEPALIVE_SECONDS);
        rc != MOSQ_ERR_SUCCESS) {
        Fail({TroubleKind::Unreachable, 0, ReasonOf(rc)});
    }
}

void MqttConnection::Step() {
    // A refusal can come with an error code from the same pass, so it is tested first; otherwise
    // it would be reported as Unreachable. The time limit is checked between passes, so it can be
    // overrun by about one LOOP_TIMEOUT_MS.
    const int rc = mosquitto_loop(client.get(), LOOP_TIMEOUT_MS, 1);
    // The callbacks only take notes: the client must outlive the loop that calls them.
    if (refusal != 0) {
        Fail({TroubleKind::Refused, refusal, MosquittoLibrary::RefusalText(refusal)});
    } else if (rc != MOSQ_ERR_SUCCESS) {
        Fail({sessionUp ? TroubleKind::Lost : TroubleKind::Unreachable, 0, ReasonOf(rc)});
    } else if (!sessionUp && Clock::now() - attemptStarted > CONNECT_TIMEOUT) {
        Fail({TroubleKind::TimedOut, 0, "the broker did not answer"});
    }
}

void MqttConnection::SendSubscriptions(const std::vector<std::string>& unsent) {
    for (const auto& topic : unsent) {
        int mid = 0;
        // A topic that could not be sent stays out of sentThisSession, so the next pass tries it
        // again.
        if (mosquitto_subscribe(client.get(), &mid, topic.c_str(), QOS_AT_LEAST_ONCE) != MOSQ_ERR_SUCCESS) continue;
        sentThisSession.insert(topic);
        subscribing[mid] = topic;
    }
}

bool MqttConnection::AllAnswered() const {
    // Right after the login subscribing is empty although no topic has been sent yet, so the test
    // of every topic below is needed as well.
    if (!sessionUp || !subscribing.empty()) return false;
    return std::all_of(topics.begin(), topics.end(),
                       [this](const auto& topic) { return sentThisSession.contains(topic); });
}

void MqttConnection::Fail(const Trouble& trouble) {
    client.reset();
    sessionUp = false;
    nextAttempt = Clock::now() + backoff.NextDelay();
    if (events.trouble) events.trouble(trouble);
    // After the trouble is handed on; attempts after a failure run on real time, no frame waits
    // for them.
    engine::FrameGate::Release(this);
}

void MqttConnection::Disconnect() {
    if (!client) return;
    // The session stays at the broker: a clean DISCONNECT only tells it not to publish a will
    // and not to wait for the keep-alive.
    if (sessionUp) mosquitto_disconnect(client.get());
    client.reset();
    sessionUp = false;
}

void MqttConnection::OnConnect(struct mosquitto*, void* self, int code) {
    auto& connection = *static_cast<MqttConnection*>(self);
    if (code != 0) {
        connection.refusal = code;
        return;
    }
    connection.sessionUp = true;
    connection.backoff.Reset();
    if (connection.events.connected) connection.events.connected();
}

void MqttConnection::OnSubscribe(struct mosquitto*, void* self, int mid, int count, const int* granted) {
    auto& connection = *static_cast<MqttConnection*>(self);
    const auto found = connection.subscribing.find(mid);
    if (found == connection.subscribing.end()) return;
    const std::string topic = found->second;
    connection.subscribing.erase(found);
    // Each request carries one topic, so only the first entry counts. It is the QoS given (0, 1 or
    // 2), or 0x80 for a refusal: a topic granted only QoS 0 is still accepted.
    const bool accepted = count > 0 && granted[0] != SUBACK_FAILURE;
    if (connection.events.subscribed) connection.events.subscribed(topic, accepted);
}

void MqttConnection::OnMessage(struct mosquitto*, void* self, const struct ::mosquitto_message* message) {
    auto& connection = *static_cast<MqttConnection*>(self);
    if (!connection.events.message || !message->topic) return;
    std::string payload;
    if (message->payload && message->payloadlen > 0) {
        // Copied by length, since the payload may hold zero bytes and need not end in one. The
        // library frees the message after the callback.
        payload.assign(static_cast<const char*>(message->payload), static_cast<std::size_t>(message->payloadlen));
    }
    connection.events.message(message->topic, std::move(payload));
}

}  // namespace kesto::sdk::messaging
