#pragma once

#include <string>

#include "engine/core/Result.h"

namespace kesto::sdk::messaging {

// A broker's address from its URL: "mqtt://HOST:PORT", or "mqtts://HOST:PORT" for TLS. HOST is
// a name, an IPv4 address or an IPv6 address in brackets; PORT is 1 to 65535. Nothing may follow
// the port: a path, user information or query has no meaning for a broker.
struct BrokerAddress {
    std::string host;
    int port = 0;
    bool tls = false;

    static engine::Result<BrokerAddress> Parse(const std::string& url);
    // "HOST:PORT", for log lines (the URL carries no secret).
    std::string Describe() const;
};

}  // namespace kesto::sdk::messaging
