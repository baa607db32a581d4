#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "sdk/messaging/BrokerAddress.h"
#include "sdk/messaging/BrokerSettings.h"
#include "sdk/messaging/MosquittoLibrary.h"
#include "sdk/messaging/ReconnectBackoff.h"

namespace kesto::sdk::messaging {

// One install's connection to its MQTT broker, kept on a thread of its own: it connects at once,
// subscribes (QoS 1) to every topic asked for at every connection, hands on what arrives, and
// after a failed attempt or a loss tries again with ReconnectBackoff's waits. While the app is in
// the background or the device has no network it holds no connection; when either comes back it
// connects at once. The session is persistent (the broker keeps the subscriptions and the
// messages of a lost connection under the client id), and destruction ends it with a clean
// DISCONNECT, which keeps the session at the broker. No call waits for the network.
class MqttConnection {
public:
    // Why an attempt or a connection ended.
    enum class TroubleKind {
        Unreachable,  // no connection could be made (refused, no route, TLS failed)
        Refused,      // the broker answered and refused the login (`refusal`: its CONNACK code)
        TimedOut,     // the broker did not answer within CONNECT_TIMEOUT
        Lost,         // a connection the broker had accepted broke
    };
    struct Trouble {
        TroubleKind kind = TroubleKind::Unreachable;
        int refusal = 0;
        std::string reason;
    };
    // All on the connection's thread, one at a time.
    struct Events {
        std::function<void()> connected;
        // The connection was ended on purpose: a pause, or the network went.
        std::function<void()> disconnected;
        std::function<void(const Trouble&)> trouble;
        // The broker's SUBACK for `topic`: granted, or refused.
        std::function<void(const std::string& topic, bool granted)> subscribed;
        std::function<void(const std::string& topic, std::string payload)> message;
    };

    static constexpr std::chrono::seconds CONNECT_TIMEOUT{10};
    static constexpr int KEEPALIVE_SECONDS = 60;
    // On the virtual clock a frame waits this long at most for the connection to follow a
    // change asked for before it (HoldFramesForTheChange).
    static constexpr std::chrono::milliseconds FRAME_WAIT_BOUND{3000};

    MqttConnection(BrokerSettings settings, BrokerAddress address, std::string clientId, Events events);
    ~MqttConnection();
    MqttConnection(const MqttConnection&) = delete;
    MqttConnection& operator=(const MqttConnection&) = delete;

    // Any thread. A topic asked for twice is subscribed once.
    void Subscribe(const std::string& topic);
    void SetPaused(bool paused);
    void SetNetworkAvailable(bool available);

private:
    using Clock = std::chrono::steady_clock;

    // A new topic, a pause or a change of network holds the headless frame gate until the
    // connection has followed it: the broker has answered every subscription of the session (the
    // messages a persistent session kept come before that answer), or the attempt failed, or the
    // connection was put away. So on the virtual clock what follows lands in the frame after the
    // one that asked, however long the broker took in real time. With the lock held.
    void HoldFramesForTheChange();
    void Run();
    void StartAttempt();
    // One pass of the library's network loop, and what came of it.
    void Step();
    void SendSubscriptions(const std::vector<std::string>& topics);
    void Fail(const Trouble& trouble);
    void Disconnect();
    // With the lock held: every topic asked for has the broker's answer in this session.
    bool AllAnswered() const;

    static void OnConnect(struct mosquitto*, void* self, int code);
    static void OnSubscribe(struct mosquitto*, void* self, int mid, int count, const int* granted);
    static void OnMessage(struct mosquitto*, void* self, const struct ::mosquitto_message* message);

    const BrokerSettings settings;
    const BrokerAddress address;
    const std::string clientId;
    const Events events;

    std::mutex lock;
    std::condition_variable wake;
    bool paused = false;
    bool networkAvailable = true;
    bool stopping = false;
    bool changed = false;
    std::vector<std::string> topics;

    // The connection's thread only.
    MosquittoClient client;
    bool sessionUp = false;
    int refusal = 0;
    Clock::time_point attemptStarted;
    Clock::time_point nextAttempt;
    ReconnectBackoff backoff;
    std::set<std::string> sentThisSession;
    std::map<int, std::string> subscribing;

    std::thread thread;
};

}  // namespace kesto::sdk::messaging
