/*
 * Sends a batch of messages to one topic over a connection made for that call, and waits for the
 * broker to acknowledge them. Publish drives the network loop itself on the caller's thread, so
 * the callbacks run there too and fill Progress without a lock. The client, once made, is
 * destroyed on whichever return is taken.
 */
#include "sdk/messaging/MqttPublisher.h"

#include <mosquitto.h>

#include <cerrno>
#include <cstring>

#include "sdk/messaging/BrokerAddress.h"
#include "sdk/messaging/MosquittoLibrary.h"

namespace kesto::sdk::messaging {

using engine::Failure;
using engine::Result;

namespace {

constexpr int QOS_AT_LEAST_ONCE = 1;
constexpr int LOOP_TIMEOUT_MS = 50;

struct Progress {
    bool connected = false;
    int refusal = 0;
    std::size_t acknowledged = 0;
};

void OnConnect(struct mosquitto*, void* progress, int code) {
    auto& state = *static_cast<Progress*>(progress);
    if (code == 0) {
        state.connected = true;
    } else {
        state.refusal = code;
    }
}

// At QoS 1 the library calls this when the broker's PUBACK arrives, not when the message leaves,
// so the count is of messages the broker has taken.
void OnPublish(struct mosquitto*, void* progress, int /*mid*/) { ++static_cast<Progress*>(progress)->acknowledged; }

std::string ReasonOf(int code) {
    return code == MOSQ_ERR_ERRNO ? std::string(std::strerror(errno)) : MosquittoLibrary::ErrorText(code);
}

}  // namespace

Result<> MqttPublisher::Publish(const BrokerSettings& settings, const std::string& topic,
                                const std::vector<std::string>& payloads, std::chrono::milliseconds timeout) {
    const auto address = BrokerAddress::Parse(settings.url);
    if (!address) return Failure{address.Error()};
    if (mosquitto_pub_topic_check(topic.c_str()) != MOSQ_ERR_SUCCESS)
        return Failure{"the topic is not valid: " + topic};
    // Declared before the client, which keeps a pointer to it, so it is destroyed after the
    // client.
    Progress progress;
    auto made = MosquittoLibrary::NewClient(settings, *address, "", MosquittoLibrary::Session::Clean, &progress);
    if (!made) return Failure{made.Error()};
    mosquitto* client = made->get();
    mosquitto_connect_callback_set(client, &OnConnect);
    mosquitto_publish_callback_set(client, &OnPublish);
    const std::string broker = "the broker " + address->Describe();
    if (const int rc = mosquitto_connect_async(client, address->host.c_str(), address->port, 60);
        rc != MOSQ_ERR_SUCCESS) {
        return Failure{broker + " cannot be reached: " + ReasonOf(rc)};
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool sent = false;
    // The second condition matters when payloads is empty: 0 < 0 is false, yet the loop still runs
    // until the login is accepted.
    while (progress.acknowledged < payloads.size() || !progress.connected) {
        if (const int rc = mosquitto_loop(client, LOOP_TIMEOUT_MS, 1);
            rc != MOSQ_ERR_SUCCESS && progress.refusal == 0) {
            return Failure{broker + (progress.connected ? " closed the connection: " : " cannot be reached: ") +
                           ReasonOf(rc)};
        }
        if (progress.refusal != 0)
            return Failure{broker + " refused the connection: " + MosquittoLibrary::RefusalText(progress.refusal)};
        // Done once: later passes only wait for acknowledgements, and queuing again would send
        // duplicates.
        if (progress.connected && !sent) {
            for (const std::string& payload : payloads) {
                const int rc = mosquitto_publish(client, nullptr, topic.c_str(), static_cast<int>(payload.size()),
                                                 payload.data(), QOS_AT_LEAST_ONCE, false);
                if (rc != MOSQ_ERR_SUCCESS) return Failure{"the message cannot be sent: " + ReasonOf(rc)};
            }
            sent = true;
        }
        // A Failure can follow partial success: with three payloads and two acknowledged at the
        // deadline, those two are already with the broker. The check comes once per pass, so the
        // timeout can be overrun by about LOOP_TIMEOUT_MS.
        if (std::chrono::steady_clock::now() > deadline) {
            return Failure{broker + (progress.connected ? " did not acknowledge every message" : " did not answer") +
                           " in time"};
        }
    }
    mosquitto_disconnect(client);
    return {};
}

}  // namespace kesto::sdk::messaging
