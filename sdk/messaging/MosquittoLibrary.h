#pragma once

#include <memory>
#include <string>

#include "engine/core/Result.h"
#include "sdk/messaging/BrokerAddress.h"
#include "sdk/messaging/BrokerSettings.h"

struct mosquitto;
struct mosquitto_message;

namespace kesto::sdk::messaging {

struct MosquittoDeleter {
    void operator()(mosquitto* client) const;
};
using MosquittoClient = std::unique_ptr<mosquitto, MosquittoDeleter>;

// The MQTT client library (libmosquitto), set up once per process. Any thread.
class MosquittoLibrary {
public:
    // Whether the library started; the dependency check's answer rests on it.
    static bool Loads();

    // Whether the broker keeps the client's subscriptions and undelivered messages after it
    // disconnects (the app), or forgets them (a one-off sender).
    enum class Session { Persistent, Clean };

    // A client for `address` that speaks MQTT 3.1.1, logs in with the settings' user name and
    // password when there is one, and uses TLS for mqtts (the settings' CA file, else the
    // system's store; the broker's name is checked against its certificate). `owner` is handed
    // to every callback; a clean session may have an empty `clientId` (the library draws one). The library logs nothing of its own: its lines would name the client id.
    static engine::Result<MosquittoClient> NewClient(const BrokerSettings& settings, const BrokerAddress& address,
                                                     const std::string& clientId, Session session, void* owner);

    // The library's words for a result code, and for a broker's refusal of a connection.
    static std::string ErrorText(int code);
    static std::string RefusalText(int connackCode);
};

}  // namespace kesto::sdk::messaging
