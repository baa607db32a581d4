#include "sdk/messaging/MqttMessagingService.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "engine/platform/HeadlessBackend.h"
#include "engine/store/Files.h"
#include "sdk/messaging/MqttPublisher.h"
#include "sdk/messaging/PushClientId.h"
#include "tests/support/MosquittoProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TraceWaiter.h"

using namespace kesto::sdk::messaging;
using kesto::engine::Trace;
using kesto::testing::MosquittoProcess;
using kesto::testing::TempFolder;
using kesto::testing::TraceWaiter;

namespace {

constexpr const char* PREFIX = "test/";
constexpr const char* TOPIC = "kesto_all";

// The service over a real broker, with a listener that keeps what it hears.
class MqttMessagingServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Trace::StartRecording();
        Trace::ClearRecorded();
    }
    void TearDown() override {
        service.reset();
        Trace::StopRecording();
        Trace::ClearRecorded();
    }

    static BrokerSettings Settings(const MosquittoProcess& broker) {
        BrokerSettings settings;
        settings.url = broker.Url();
        settings.topicPrefix = PREFIX;
        return settings;
    }

    void MakeService(const BrokerSettings& settings) {
        service = std::make_shared<MqttMessagingService>(
            std::make_shared<LocalMessagingService>(std::filesystem::path()), settings, data.Path());
        service->AddMessageReceived(this, [this](MessagingService*, const MessageReceivedEventArgs& e) {
            {
                std::lock_guard guard(lock);
                heard.push_back(e.message);
            }
            waiter.Notify();
        });
    }

    // Subscribes to the app's topic and waits until the task has ended.
    MessagingTask<std::monostate> Subscribe() {
        auto task = service->SubscribeAsync(TOPIC);
        task.ContinueWith([this](const auto&) { waiter.Notify(); });
        EXPECT_TRUE(waiter.Until([&] { return task.Status() != TaskStatus::Pending; }));
        return task;
    }

    static kesto::engine::Result<> Publish(const MosquittoProcess& broker, const std::vector<std::string>& payloads,
                                           const std::string& topic = std::string(PREFIX) + TOPIC) {
        BrokerSettings settings;
        settings.url = broker.Url();
        return MqttPublisher::Publish(settings, topic, payloads);
    }

    static std::size_t BrokerEvents(const char* op) { return Trace::Find("broker", {{"op", op}}).size(); }
    bool UntilBrokerEvents(const char* op, std::size_t count) {
        return waiter.Until([&] { return BrokerEvents(op) >= count; });
    }

    bool UntilHeard(std::size_t count) {
        return waiter.Until([&] { return Heard().size() >= count; });
    }
    std::vector<Message> Heard() {
        std::lock_guard guard(lock);
        return heard;
    }
    std::vector<std::string> HeardFroms() {
        std::vector<std::string> froms;
        for (const auto& message : Heard()) froms.push_back(message.from);
        return froms;
    }

    // Every traced event, log lines included, as text.
    static std::string AllTraced() {
        std::string all;
        for (const auto& event : Trace::Recorded()) all += event.dump() + "\n";
        return all;
    }

    static std::string From(const std::string& from) { return R"({"from": ")" + from + R"("})"; }

    TempFolder data;
    TraceWaiter waiter;
    std::mutex lock;
    std::vector<Message> heard;
    std::shared_ptr<MqttMessagingService> service;
};

}  // namespace

TEST_F(MqttMessagingServiceTest, ASubscriptionEndsWithTheBrokersAnswerAndThePublishedMessagesArriveInOrder) {
    MosquittoProcess broker;
    ASSERT_TRUE(broker.Start()) << broker.Log();
    MakeService(Settings(broker));
    const auto task = Subscribe();
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_EQ(Trace::Find("broker", {{"op", "subscribed"}, {"granted", true}}).size(), 1u);

    // Without the prefix the topic is another one.
    ASSERT_TRUE(Publish(broker, {From("unprefixed")}, TOPIC));
    ASSERT_TRUE(
        Publish(broker, {R"({"title": "Hello", "body": "New rhymes", "from": "kesto", "link": "https://kesto.example/n",
                                    "data": {"promo": "https://kesto.example/new", "update": "2.0"}})",
                         From("second"), From("third")}));
    ASSERT_TRUE(UntilHeard(3));
    EXPECT_EQ(HeardFroms(), (std::vector<std::string>{"kesto", "second", "third"}));
    const Message first = Heard()[0];
    ASSERT_TRUE(first.notification);
    EXPECT_EQ(first.notification->title, "Hello");
    EXPECT_EQ(first.notification->body, "New rhymes");
    EXPECT_EQ(first.link, "https://kesto.example/n");
    EXPECT_EQ(first.data, (std::vector<std::pair<std::string, std::string>>{{"promo", "https://kesto.example/new"},
                                                                            {"update", "2.0"}}));
}

TEST_F(MqttMessagingServiceTest, APayloadThatIsNoMessageOrTooLargeIsDroppedAndTheNextStillArrives) {
    MosquittoProcess broker;
    ASSERT_TRUE(broker.Start()) << broker.Log();
    MakeService(Settings(broker));
    ASSERT_TRUE(Subscribe().IsCompleted());
    const std::string megabyte = R"({"title": ")" + std::string(std::size_t{1024} * 1024, 'a') + R"("})";
    const std::vector<std::string> bad = {"not json", R"({"colour": "blue"})", R"({"data": {"update": 2}})", "",
                                          megabyte};
    std::vector<std::string> payloads;
    for (std::size_t i = 0; i < bad.size(); ++i) {
        payloads.push_back(bad[i]);
        payloads.push_back(From("good " + std::to_string(i)));
    }
    ASSERT_TRUE(Publish(broker, payloads));
    ASSERT_TRUE(UntilHeard(bad.size()));
    EXPECT_EQ(HeardFroms(), (std::vector<std::string>{"good 0", "good 1", "good 2", "good 3", "good 4"}));
    EXPECT_EQ(BrokerEvents("dropped"), bad.size());
    EXPECT_EQ(Trace::Find("broker", {{"op", "dropped"}, {"reason", "larger than 65536 bytes"}}).size(), 1u);
}

TEST_F(MqttMessagingServiceTest, ABrokerThatIsDownAtStartFaultsTheSubscriptionAndIsJoinedOnceItIsUp) {
    MosquittoProcess broker;
    MakeService(Settings(broker));
    const auto task = Subscribe();
    ASSERT_TRUE(task.IsFaulted());
    ASSERT_EQ(task.Errors().size(), 1u);
    EXPECT_EQ(task.Errors()[0].code, MessagingErrorCode::Unavailable);

    // The connection keeps trying and subscribes by itself.
    ASSERT_TRUE(broker.Start()) << broker.Log();
    ASSERT_TRUE(UntilBrokerEvents("subscribed", 1));
    ASSERT_TRUE(Publish(broker, {From("after start")}));
    ASSERT_TRUE(UntilHeard(1));
    EXPECT_EQ(HeardFroms(), (std::vector<std::string>{"after start"}));
}

TEST_F(MqttMessagingServiceTest, ALostBrokerIsJoinedAgainWhenItComesBackAndWhatItThenCarriesArrives) {
    MosquittoProcess broker;
    ASSERT_TRUE(broker.Start()) << broker.Log();
    MakeService(Settings(broker));
    ASSERT_TRUE(Subscribe().IsCompleted());

    broker.Stop();
    ASSERT_TRUE(waiter.Until([] { return !Trace::Find("broker", {{"op", "trouble"}, {"kind", "lost"}}).empty(); }));
    // Restarted without persistence, the broker has forgotten the session: the client subscribes
    // again at the new connection.
    ASSERT_TRUE(broker.Start()) << broker.Log();
    ASSERT_TRUE(UntilBrokerEvents("subscribed", 2));
    EXPECT_EQ(BrokerEvents("connected"), 2u);
    ASSERT_TRUE(Publish(broker, {From("back")}));
    ASSERT_TRUE(UntilHeard(1));
    EXPECT_EQ(HeardFroms(), (std::vector<std::string>{"back"}));
}

TEST_F(MqttMessagingServiceTest, ARefusedLoginFaultsTheSubscriptionAndThePasswordIsWrittenNowhere) {
    const std::string password = "pw-never-written-31415";
    MosquittoProcess broker(MosquittoProcess::Login{"kesto-app", password});
    ASSERT_TRUE(broker.Start()) << broker.Log();
    BrokerSettings settings = Settings(broker);
    settings.username = "kesto-app";
    settings.password = "not-" + password;
    MakeService(settings);
    const auto refused = Subscribe();
    ASSERT_TRUE(refused.IsFaulted());
    ASSERT_EQ(refused.Errors().size(), 1u);
    EXPECT_EQ(refused.Errors()[0].code, MessagingErrorCode::NotRegistered);
    EXPECT_EQ(Trace::Find("broker", {{"op", "trouble"}, {"kind", "refused"}}).size(), 1u);

    settings.password = password;
    MakeService(settings);
    ASSERT_TRUE(Subscribe().IsCompleted());
    BrokerSettings sender = settings;
    sender.topicPrefix.clear();
    ASSERT_TRUE(MqttPublisher::Publish(sender, std::string(PREFIX) + TOPIC, {From("logged in")}));
    ASSERT_TRUE(UntilHeard(1));
    EXPECT_EQ(AllTraced().find(password), std::string::npos);
}

TEST_F(MqttMessagingServiceTest, WhatIsSentWhileTheAppIsAwayArrivesWhenItIsBack) {
    MosquittoProcess broker;
    ASSERT_TRUE(broker.Start()) << broker.Log();
    MakeService(Settings(broker));
    ASSERT_TRUE(Subscribe().IsCompleted());

    // In the background, and without a network, no connection is held; the broker keeps the
    // persistent session's messages until the app is back.
    const struct {
        const char* name;
        void (MessagingService::*away)(bool);
        bool awayValue;
    } cases[] = {
        {"paused", &MessagingService::OnApplicationPause, true},
        {"offline", &MessagingService::OnNetworkChanged, false},
    };
    std::size_t round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        (service.get()->*c.away)(c.awayValue);
        ASSERT_TRUE(UntilBrokerEvents("disconnected", round));
        ASSERT_TRUE(Publish(broker, {From(c.name)}));
        (service.get()->*c.away)(!c.awayValue);
        ASSERT_TRUE(UntilHeard(round));
        EXPECT_EQ(HeardFroms().back(), c.name);
    }
    EXPECT_EQ(BrokerEvents("connected"), 3u);
}

TEST_F(MqttMessagingServiceTest, AMessageSentWhileTheAppWasClosedArrivesAtItsNextStart) {
    MosquittoProcess broker;
    ASSERT_TRUE(broker.Start()) << broker.Log();
    MakeService(Settings(broker));
    ASSERT_TRUE(Subscribe().IsCompleted());
    service.reset();
    // A clean DISCONNECT at quit, not a dropped socket: the broker keeps the session.
    const std::string id = PushClientId::LoadOrCreate(data.Path());
    EXPECT_TRUE(broker.LogShows("Client " + id + " disconnected.")) << broker.Log();
    ASSERT_TRUE(Publish(broker, {From("while closed")}));

    // The same install (data folder) starts again.
    MakeService(Settings(broker));
    ASSERT_TRUE(Subscribe().IsCompleted());
    ASSERT_TRUE(UntilHeard(1));
    EXPECT_EQ(HeardFroms(), (std::vector<std::string>{"while closed"}));
}

// On the virtual clock the frame after a subscription is asked for waits for the broker: the
// answer and what the session kept for the install are there in that frame, however long the
// broker took, so headless runs see them in the same frame every time. A lost network ends the
// connection by the next frame the same way.
TEST_F(MqttMessagingServiceTest, OnTheVirtualClockTheAnswerAndTheKeptMessagesLandInTheNextFrame) {
    MosquittoProcess broker;
    ASSERT_TRUE(broker.Start()) << broker.Log();
    MakeService(Settings(broker));
    ASSERT_TRUE(Subscribe().IsCompleted());
    service.reset();
    ASSERT_TRUE(Publish(broker, {From("kept 1"), From("kept 2")}));

    using namespace kesto::engine;
    Engine::Start(std::make_unique<HeadlessBackend>(ClockKind::Virtual));
    Engine::RunFrame();
    MakeService(Settings(broker));
    auto task = service->SubscribeAsync(TOPIC);
    Engine::GetBackend()->WaitForNextFrame();
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_EQ(HeardFroms(), (std::vector<std::string>{"kept 1", "kept 2"}));

    service->OnNetworkChanged(false);
    Engine::GetBackend()->WaitForNextFrame();
    EXPECT_EQ(BrokerEvents("disconnected"), 1u);
    service.reset();
    Engine::Shutdown();
}

TEST_F(MqttMessagingServiceTest, TheClientIdIsDrawnOncePerInstallGoesToTheBrokerAndIsWrittenNowhereElse) {
    MosquittoProcess broker;
    ASSERT_TRUE(broker.Start()) << broker.Log();
    MakeService(Settings(broker));
    ASSERT_TRUE(Subscribe().IsCompleted());

    const std::string id = PushClientId::LoadOrCreate(data.Path());
    EXPECT_TRUE(PushClientId::IsOurForm(id)) << id;
    EXPECT_EQ(PushClientId::LoadOrCreate(data.Path()), id);
    TempFolder otherInstall;
    EXPECT_NE(PushClientId::LoadOrCreate(otherInstall.Path()), id);
    // The broker knows it (its own log names its clients); the app's log and trace do not.
    EXPECT_NE(broker.Log().find(id), std::string::npos);
    EXPECT_EQ(AllTraced().find(id), std::string::npos);

    // A file that was tampered with is replaced by a fresh id.
    ASSERT_TRUE(kesto::engine::Files::WriteAllText(data / PushClientId::FILE_NAME, "ANDROID-ID-123"));
    const std::string replaced = PushClientId::LoadOrCreate(data.Path());
    EXPECT_TRUE(PushClientId::IsOurForm(replaced));
    EXPECT_NE(replaced, id);
}

TEST_F(MqttMessagingServiceTest, TheDependencyCheckAnswersAvailableOnlyForAValidBrokerUrl) {
    const struct {
        const char* url;
        DependencyStatus status;
    } cases[] = {
        {"mqtt://127.0.0.1:1883", DependencyStatus::Available},
        {"mqtts://push.kesto.example:8883", DependencyStatus::Available},
        {"http://push.kesto.example:1883", DependencyStatus::UnavailableOther},
        {"mqtt://push.kesto.example", DependencyStatus::UnavailableOther},
        {"mqtt://user:secret@push.kesto.example:1883", DependencyStatus::UnavailableOther},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        BrokerSettings settings;
        settings.url = c.url;
        MakeService(settings);
        const auto check = service->CheckAndFixDependenciesAsync();
        check.ContinueWith([this](const auto&) { waiter.Notify(); });
        ASSERT_TRUE(waiter.Until([&] { return check.Status() != TaskStatus::Pending; }));
        EXPECT_EQ(check.Result(), c.status);
    }
    // Nothing of a URL that might carry a login is written.
    EXPECT_EQ(AllTraced().find("secret"), std::string::npos);
}

TEST_F(MqttMessagingServiceTest, ThePublisherFailsForABrokerThatIsDownOrRefusesTheLogin) {
    MosquittoProcess down;
    EXPECT_NE(Publish(down, {From("x")}).Error().find("cannot be reached"), std::string::npos);

    MosquittoProcess guarded(MosquittoProcess::Login{"operator", "right"});
    ASSERT_TRUE(guarded.Start()) << guarded.Log();
    BrokerSettings settings;
    settings.url = guarded.Url();
    settings.username = "operator";
    settings.password = "wrong";
    EXPECT_NE(MqttPublisher::Publish(settings, TOPIC, {From("x")}).Error().find("refused"), std::string::npos);
    settings.password = "right";
    EXPECT_TRUE(MqttPublisher::Publish(settings, TOPIC, {From("x")}));
}

TEST_F(MqttMessagingServiceTest, OverTlsTheBrokersCertificateMustBeVouchedFor) {
    MosquittoProcess broker(std::nullopt, MosquittoProcess::Transport::Tls);
    ASSERT_TRUE(broker.Start()) << broker.Log();
    // The system's store knows nothing of the test CA.
    MakeService(Settings(broker));
    const auto untrusted = Subscribe();
    ASSERT_TRUE(untrusted.IsFaulted());
    EXPECT_EQ(untrusted.Errors()[0].code, MessagingErrorCode::Unavailable);

    BrokerSettings settings = Settings(broker);
    settings.caFile = broker.CaFile();
    MakeService(settings);
    ASSERT_TRUE(Subscribe().IsCompleted());
    BrokerSettings sender = settings;
    sender.topicPrefix.clear();
    ASSERT_TRUE(MqttPublisher::Publish(sender, std::string(PREFIX) + TOPIC, {From("over tls")}));
    ASSERT_TRUE(UntilHeard(1));
    EXPECT_EQ(HeardFroms(), (std::vector<std::string>{"over tls"}));
}
