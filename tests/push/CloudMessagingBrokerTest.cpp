/*
 * Drives the app's push handling through a real broker process instead of handing messages
 * straight to the in-process service. A payload goes out with Publish, passes the broker and comes
 * in through the MqttMessagingService that UseBroker puts in place, so UseBroker must run before
 * the app starts. The tests then wait on two traces: "broker" for the connection itself and "push"
 * for what the app made of it. Each test has its own broker, which it may start late.
 */
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "sdk/messaging/MqttMessagingService.h"
#include "sdk/messaging/MqttPublisher.h"
#include "tests/push/PushFixture.h"
#include "tests/support/MosquittoProcess.h"
#include "tests/support/TempFolder.h"

using namespace kesto;
using namespace kesto::engine;
using namespace kesto::sdk::messaging;
using kesto::testing::MosquittoProcess;

namespace {

// The app over a real broker: the messaging stand-in behind MqttMessagingService, as a start-up
// with a configured broker makes it.
class CloudMessagingBrokerTest : public kesto::testing::PushFixture {
protected:
    // Needs only the broker's URL, so it also works before broker.Start(), as the test with a late
    // broker does.
    void UseBroker(const MosquittoProcess& broker) {
        BrokerSettings settings;
        settings.url = broker.Url();
        MessagingService::Use(std::make_shared<MqttMessagingService>(service, settings, data.Path()));
    }

    // The ASSERT leaves only this function: after a failed publish the test is marked failed, but
    // the caller still runs on into its next wait.
    static void Publish(const MosquittoProcess& broker, const std::vector<std::string>& payloads) {
        BrokerSettings settings;
        settings.url = broker.Url();
        ASSERT_TRUE(MqttPublisher::Publish(settings, CloudMessaging::TOPIC, payloads));
    }

    // `count` is a total since the trace was last cleared, not a number of new events: the second
    // connection of a test is awaited with 2.
    static bool UntilBroker(const char* op, std::size_t count = 1) {
        return FramesUntil([&] { return Trace::Find("broker", {{"op", op}}).size() >= count; });
    }

    kesto::testing::TempFolder data;
};

}  // namespace

TEST_F(CloudMessagingBrokerTest, WhatTheBrokerCarriesActsAsAnyMessageDoes) {
    MosquittoProcess broker;
    ASSERT_TRUE(broker.Start()) << broker.Log();
    UseBroker(broker);
    ASSERT_TRUE(StartListening());
    EXPECT_EQ(Trace::Find("push", {{"op", "subscribed"}, {"result", "completed"}}).size(), 1u);

    const struct {
        const char* name;
        const char* payload;
        std::vector<std::string> effects;
    } cases[] = {
        {"update equal to the version", R"({"data": {"update": "1.4.0"}})", {}},
        {"promo, then update",
         R"({"data": {"promo": "https://kesto.example/a", "update": "9.9"}})",
         {"url https://kesto.example/a", "dialog GenericDialog"}},
        {"no data", R"({"title": "Hi", "from": "kesto"})", {}},
    };
    // Clearing first makes the wait for "received" end on this case's message; a trace left by the
    // case before would satisfy it at once.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Trace::ClearRecorded();
        Publish(broker, {c.payload});
        ASSERT_TRUE(UntilPush("received"));
        Frames(1);
        EXPECT_EQ(Effects(), c.effects);
    }
    // The trace was last cleared for the "no data" case, so these lines are from its message. It
    // has a title and no body, and the body line is written all the same, with nothing after the
    // colon.
    const auto lines = LogLines("info");
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
              (std::vector<std::string>{"Received a new message", "title: Hi", "body: "}));
}

TEST_F(CloudMessagingBrokerTest, ABrokerThatIsDownAtStartIsJoinedOnceItIsUp) {
    MosquittoProcess broker;
    UseBroker(broker);
    StartApp();
    ASSERT_TRUE(UntilPush("subscribed"));
    EXPECT_EQ(Trace::Find("push", {{"op", "subscribed"}, {"result", "faulted"}}).size(), 1u);
    ASSERT_TRUE(UntilPush("token")) << "the check answers for the library and the URL, not for the broker";
    const auto lines = LogLines("info");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "SubscribeAsync encounted an error."), lines.end());

    ASSERT_TRUE(broker.Start()) << broker.Log();
    // The app does nothing here: the connection joins and subscribes by itself. Publishing waits
    // for that, since a message sent before the broker knows the subscription has nobody to go to.
    ASSERT_TRUE(UntilBroker("subscribed"));
    Publish(broker, {R"({"data": {"update": "9.9"}})"});
    ASSERT_TRUE(UntilPush("received"));
    Frames(1);
    EXPECT_EQ(Effects(), (std::vector<std::string>{"dialog GenericDialog"}));
    // The connection, not the scene, retries: a later load subscribes nothing more.
    ReloadCatalogue();
    // The one trace is still the faulted attempt from the start; the later success shows only
    // under "broker".
    EXPECT_EQ(Trace::Find("push", {{"op", "subscribed"}}).size(), 1u);
}

// The trace is not cleared in between, so the awaited counts run on through both rounds: connected
// 1, 2, 3 and disconnected 1, 2.
TEST_F(CloudMessagingBrokerTest, TheConnectionIsLetGoInTheBackgroundAndOfflineAndMadeAgainOnReturn) {
    MosquittoProcess broker;
    ASSERT_TRUE(broker.Start()) << broker.Log();
    UseBroker(broker);
    ASSERT_TRUE(StartListening());
    ASSERT_TRUE(UntilBroker("connected"));

    Engine::SetPaused(true);
    // Without this wait the message could still travel over the old connection, and its arrival
    // would not show that messages sent meanwhile are kept for the return.
    ASSERT_TRUE(UntilBroker("disconnected"));
    Publish(broker, {R"({"from": "while paused"})"});
    Engine::SetPaused(false);
    ASSERT_TRUE(UntilBroker("connected", 2));
    ASSERT_TRUE(UntilPush("received"));

    // The net-status checker looks every 2 s.
    Application::ForceReachability(NetworkReachability::NotReachable);
    ASSERT_TRUE(UntilBroker("disconnected", 2));
    Publish(broker, {R"({"from": "while offline"})"});
    Application::ForceReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    ASSERT_TRUE(UntilBroker("connected", 3));
    ASSERT_TRUE(UntilPush("received", 2));
    const auto received = Trace::Find("push", {{"op", "received"}});
    EXPECT_EQ(received[0]["from"], "while paused");
    EXPECT_EQ(received[1]["from"], "while offline");
}

TEST_F(CloudMessagingBrokerTest, AThousandMessagesInABurstAreAllHandledInOrder) {
    MosquittoProcess broker;
    ASSERT_TRUE(broker.Start()) << broker.Log();
    UseBroker(broker);
    ASSERT_TRUE(StartListening());
    ASSERT_TRUE(UntilBroker("subscribed"));
    constexpr int BURST = 1000;
    std::vector<std::string> payloads;
    // The index travels in "from" because the "received" trace records that field; message 7
    // carries "from": "7". The key "n" has no effect in the app, so no dialog or page opens a
    // thousand times.
    for (int i = 0; i < BURST; ++i)
        payloads.push_back(R"({"from": ")" + std::to_string(i) + R"(", "data": {"n": "x"}})");
    Publish(broker, payloads);
    ASSERT_TRUE(UntilPush("received", BURST));
    const auto received = Trace::Find("push", {{"op", "received"}});
    // The exact size also catches a message handled twice, and it keeps the indexing below within
    // the list.
    ASSERT_EQ(received.size(), static_cast<std::size_t>(BURST));
    for (int i = 0; i < BURST; ++i) ASSERT_EQ(received[i]["from"], std::to_string(i)) << "message " << i;
}
