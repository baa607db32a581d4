#include "sdk/messaging/BrokerAddress.h"

#include <gtest/gtest.h>

#include "sdk/messaging/ReconnectBackoff.h"

using namespace kesto::sdk::messaging;

TEST(BrokerAddressTest, AUrlGivesHostPortAndTls) {
    const struct {
        const char* url;
        const char* host;
        int port;
        bool tls;
    } cases[] = {
        {"mqtt://127.0.0.1:1883", "127.0.0.1", 1883, false},
        {"mqtts://push.kesto.example:8883", "push.kesto.example", 8883, true},
        {"mqtt://[::1]:1", "::1", 1, false},
        {"mqtt://broker:65535", "broker", 65535, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto address = BrokerAddress::Parse(c.url);
        ASSERT_TRUE(address) << address.Error();
        EXPECT_EQ(address->host, c.host);
        EXPECT_EQ(address->port, c.port);
        EXPECT_EQ(address->tls, c.tls);
    }
    EXPECT_EQ(BrokerAddress::Parse("mqtt://[::1]:1")->Describe(), "[::1]:1");
}

TEST(BrokerAddressTest, AnythingElseIsRefusedWithoutQuotingTheUrl) {
    const char* cases[] = {
        "",
        "tcp://broker:1883",
        "mqtt://broker",
        "mqtt://broker:",
        "mqtt://broker:0",
        "mqtt://broker:65536",
        "mqtt://broker:1883/path",
        "mqtt://user:secret@broker:1883",
        "mqtt://:1883",
        "mqtt://[::1:1883",
        "MQTT://broker:1883",
    };
    for (const char* url : cases) {
        SCOPED_TRACE(url);
        const auto address = BrokerAddress::Parse(url);
        ASSERT_FALSE(address);
        EXPECT_EQ(address.Error().find("secret"), std::string::npos);
    }
}

TEST(ReconnectBackoffTest, WaitsDoubleFromOneSecondUpToAMinuteAndStartAgainAfterAReset) {
    ReconnectBackoff backoff;
    std::vector<long> waits;
    for (int i = 0; i < 9; ++i) waits.push_back(static_cast<long>(backoff.NextDelay().count()));
    EXPECT_EQ(waits, (std::vector<long>{1, 2, 4, 8, 16, 32, 60, 60, 60}));
    backoff.Reset();
    EXPECT_EQ(backoff.NextDelay().count(), 1);
}
