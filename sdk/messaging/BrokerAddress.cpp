/*
 * Splits a broker URL into host, port and TLS flag, and writes host and port back as text. Parse
 * takes the scheme off, cuts at the last colon, checks the host and then the port, and returns a
 * Failure at the first check that does not hold. Describe puts back the brackets that Parse
 * removed.
 */
#include "sdk/messaging/BrokerAddress.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace kesto::sdk::messaging {

using engine::Failure;
using engine::Result;

namespace {

bool IsHostName(const std::string& host) {
    return !host.empty() && std::all_of(host.begin(), host.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '.' || c == '_';
    });
}

bool IsBracketedIpv6(const std::string& host) {
    return host.size() > 2 && host.front() == '[' && host.back() == ']' &&
           std::all_of(host.begin() + 1, host.end() - 1,
                       [](unsigned char c) { return std::isxdigit(c) || c == ':' || c == '.'; });
}

}  // namespace

Result<BrokerAddress> BrokerAddress::Parse(const std::string& url) {
    BrokerAddress address;
    std::string rest;
    if (url.starts_with("mqtt://")) {
        rest = url.substr(7);
    } else if (url.starts_with("mqtts://")) {
        rest = url.substr(8);
        address.tls = true;
    } else {
        return Failure{"the broker URL must start with mqtt:// or mqtts://"};
    }
    // The last colon is the port's unless it lies inside the brackets: in "[::1]" it is at 2,
    // before the "]" at 4, so there is no port. An empty rest has no colon, so front() is not
    // reached.
    const std::size_t colon = rest.rfind(':');
    if (colon == std::string::npos || (rest.front() == '[' && colon < rest.find(']'))) {
        return Failure{"the broker URL has no port"};
    }
    std::string host = rest.substr(0, colon);
    const std::string port = rest.substr(colon + 1);
    if (!IsHostName(host) && !IsBracketedIpv6(host)) return Failure{"the broker URL's host is not valid"};
    // Parsing stops at the first character that cannot belong to the number, so "1883/x" leaves
    // the end pointer short and is refused.
    const auto parsed = std::from_chars(port.data(), port.data() + port.size(), address.port);
    if (port.empty() || parsed.ec != std::errc() || parsed.ptr != port.data() + port.size() || address.port < 1 ||
        address.port > 65535) {
        return Failure{"the broker URL's port is not a number from 1 to 65535"};
    }
    if (host.front() == '[') host = host.substr(1, host.size() - 2);
    address.host = host;
    return address;
}

std::string BrokerAddress::Describe() const {
    const bool ipv6 = host.find(':') != std::string::npos;
    return (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

}  // namespace kesto::sdk::messaging
