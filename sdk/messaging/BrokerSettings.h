#pragma once

#include <string>

namespace kesto::sdk::messaging {

// Where push messages come from when they come over MQTT, as the operator configures it. An
// empty `url` means no broker: messages reach the app through the inbox folder only.
// `password` is a secret: it goes to the broker and nowhere else (never a log line or the trace).
struct BrokerSettings {
    // "mqtt://HOST:PORT" or "mqtts://HOST:PORT" (TLS).
    std::string url;
    // A CA certificate file (PEM) for mqtts; empty: the system's certificate store.
    std::string caFile;
    std::string username;
    std::string password;
    // Put before every topic name, so that one broker can serve several audiences
    // ("staging/" makes "staging/kesto_all").
    std::string topicPrefix;
};

}  // namespace kesto::sdk::messaging
