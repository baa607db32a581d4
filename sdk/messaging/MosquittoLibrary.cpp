/*
 * Builds configured libmosquitto clients and turns the library's codes into words. NewClient
 * starts the library through Loads, then applies protocol, login and TLS settings in turn; none of
 * this contacts the broker. A unique_ptr holds the client from its creation, so a later Failure
 * also destroys it.
 */
#include "sdk/messaging/MosquittoLibrary.h"

#include <mosquitto.h>

#include <mutex>

namespace kesto::sdk::messaging {

using engine::Failure;
using engine::Result;

void MosquittoDeleter::operator()(mosquitto* client) const { mosquitto_destroy(client); }

// The first call initialises the static, and C++ makes threads that arrive meanwhile wait for it.
// A failed start is remembered too and not tried again.
bool MosquittoLibrary::Loads() {
    // Set up once and kept for the whole run: the clean-up at exit is the operating system's.
    static const bool loaded = mosquitto_lib_init() == MOSQ_ERR_SUCCESS;
    return loaded;
}

Result<MosquittoClient> MosquittoLibrary::NewClient(const BrokerSettings& settings, const BrokerAddress& address,
                                                    const std::string& clientId, Session session, void* owner) {
    if (!Loads()) return Failure{"the MQTT library did not start"};
    // A clean session may leave the name to the library.
    const char* id = clientId.empty() && session == Session::Clean ? nullptr : clientId.c_str();
    MosquittoClient client(mosquitto_new(id, session == Session::Clean, owner));
    if (!client) return Failure{"the MQTT client could not be made"};
    mosquitto_int_option(client.get(), MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    if (!settings.username.empty()) {
        // A null password leaves the field out of the login, while an empty string would be sent
        // as a password.
        const char* password = settings.password.empty() ? nullptr : settings.password.c_str();
        if (const int rc = mosquitto_username_pw_set(client.get(), settings.username.c_str(), password);
            rc != MOSQ_ERR_SUCCESS) {
            return Failure{"the broker login cannot be used: " + ErrorText(rc)};
        }
    }
    if (address.tls) {
        int rc = MOSQ_ERR_SUCCESS;
        if (settings.caFile.empty()) {
            rc = mosquitto_int_option(client.get(), MOSQ_OPT_TLS_USE_OS_CERTS, 1);
        } else {
            // The nulls mean no CA directory, no client certificate or key, and no callback for a
            // key's password.
            rc = mosquitto_tls_set(client.get(), settings.caFile.c_str(), nullptr, nullptr, nullptr, nullptr);
        }
        if (rc != MOSQ_ERR_SUCCESS) return Failure{"TLS cannot be set up for the broker: " + ErrorText(rc)};
    }
    return client;
}

std::string MosquittoLibrary::ErrorText(int code) { return mosquitto_strerror(code); }

std::string MosquittoLibrary::RefusalText(int connackCode) { return mosquitto_connack_string(connackCode); }

}  // namespace kesto::sdk::messaging
