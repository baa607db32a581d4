#include "sdk/messaging/LocalMessagingService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/HeadlessBackend.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempFolder.h"

using namespace kesto::sdk::messaging;
using kesto::testing::StepUntil;
using Service = LocalMessagingService;
using Outcome = Service::Outcome;
using Operation = Service::Operation;

namespace {

// The defaults describe plain success with the dependencies available, so a case names just what
// differs: A(Outcome::Fault) is a fault that carries no code.
Service::Answer A(Outcome outcome, std::optional<MessagingErrorCode> code = std::nullopt,
                  DependencyStatus status = DependencyStatus::Available) {
    Service::Answer answer;
    answer.outcome = outcome;
    answer.code = code;
    answer.status = status;
    return answer;
}

Message From(std::string from) {
    Message message;
    message.from = std::move(from);
    return message;
}

// Waits until the task has left Pending, whichever way it ended. The step function is empty
// because the service moves on by itself and needs no frames from the test.
bool Ends(const MessagingTaskBase& task) {
    return StepUntil([&] { return task.Status() != TaskStatus::Pending; }, [] {});
}

// What the listeners heard, from which thread.
struct Heard {
    // Guards the three vectors below, which the listeners fill on the service thread.
    std::mutex lock;
    std::vector<std::string> froms;
    std::vector<std::string> tokens;
    std::vector<std::thread::id> threads;

    Service::MessageListener Messages() {
        return [this](MessagingService*, const MessageReceivedEventArgs& e) {
            std::lock_guard guard(lock);
            froms.push_back(e.message.from);
            threads.push_back(std::this_thread::get_id());
        };
    }
    Service::TokenListener Tokens() {
        return [this](MessagingService*, const TokenReceivedEventArgs& e) {
            std::lock_guard guard(lock);
            tokens.push_back(e.token);
            threads.push_back(std::this_thread::get_id());
        };
    }
    // Unlike the overload without arguments, which makes a listener, this one waits for at least
    // count messages. It returns the number really heard, so both a missing and a surplus message
    // fail the caller's comparison.
    std::size_t Messages(std::size_t count) {
        StepUntil([&] { return Count() >= count; }, [] {});
        return Count();
    }
    // Takes the lock itself, so it must not be called with the lock held: std::mutex cannot be
    // locked twice by one thread.
    std::size_t Count() {
        std::lock_guard guard(lock);
        return froms.size();
    }
};

}  // namespace

TEST(LocalMessagingServiceTest, ASubscriptionEndsAsItsAnswerSaysOnTheServiceThread) {
    const struct {
        Service::Answer answer;
        TaskStatus status;
        std::optional<MessagingErrorCode> code;
    } cases[] = {
        {A(Outcome::Complete), TaskStatus::Completed, std::nullopt},
        {A(Outcome::Fault, MessagingErrorCode::TooManySubscriptions), TaskStatus::Faulted,
         MessagingErrorCode::TooManySubscriptions},
        {A(Outcome::Fault), TaskStatus::Faulted, std::nullopt},
        {A(Outcome::Cancel), TaskStatus::Canceled, std::nullopt},
    };
    for (const auto& c : cases) {
        Service service({});
        service.SetAnswer(Operation::Subscribe, c.answer);
        auto task = service.SubscribeAsync("kesto_all");
        std::atomic<std::thread::id> ranOn;
        task.ContinueWith([&](const MessagingTask<std::monostate>&) { ranOn = std::this_thread::get_id(); });
        ASSERT_TRUE(Ends(task));
        EXPECT_EQ(task.Status(), c.status);
        if (c.status == TaskStatus::Faulted) {
            ASSERT_EQ(task.Errors().size(), 1u);
            EXPECT_EQ(task.Errors()[0].code, c.code);
        }
        StepUntil([&] { return ranOn != std::thread::id(); }, [] {});
        EXPECT_NE(ranOn, std::this_thread::get_id());
        EXPECT_EQ(service.Topics().size(), c.status == TaskStatus::Completed ? 1u : 0u);
    }
}

TEST(LocalMessagingServiceTest, AnInvalidTopicFaultsWithItsOwnCode) {
    Service service({});
    // No answer is set here, so the fault comes from the topic itself: it has a space where the
    // accepted "kesto_all" has an underscore.
    auto task = service.SubscribeAsync("kesto all");
    ASSERT_TRUE(Ends(task));
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_EQ(task.Errors()[0].code, MessagingErrorCode::InvalidTopic);
}

TEST(LocalMessagingServiceTest, ACheckAnswersItsStatusAndAHeldOneWaitsForItsRelease) {
    Service service({});
    // An outdated dependency is the result of a completed check, not a fault.
    service.SetAnswer(Operation::Check, A(Outcome::Complete, std::nullopt, DependencyStatus::UnavailableOutdated));
    auto answered = service.CheckAndFixDependenciesAsync();
    ASSERT_TRUE(Ends(answered));
    EXPECT_EQ(answered.Result(), DependencyStatus::UnavailableOutdated);

    service.SetAnswer(Operation::Check, A(Outcome::Hold));
    auto held = service.CheckAndFixDependenciesAsync();
    auto subscription = service.SubscribeAsync("kesto_all");
    ASSERT_TRUE(Ends(subscription)) << "a held check holds nothing else";
    EXPECT_EQ(held.Status(), TaskStatus::Pending);
    // The release brings its own answer, so the held check ends with the default Available and not
    // with the status of the check before it.
    service.ReleaseHeld(Operation::Check, A(Outcome::Complete));
    ASSERT_TRUE(Ends(held));
    EXPECT_EQ(held.Result(), DependencyStatus::Available);
}

TEST(LocalMessagingServiceTest, OnTheVirtualClockACheckAndItsContinuationLandBeforeTheNextFrame) {
    using namespace kesto::engine;
    Engine::Start(std::make_unique<HeadlessBackend>(ClockKind::Virtual));
    Engine::RunFrame();
    {
        Service service({});
        std::atomic<bool> checked = false;
        std::atomic<bool> subscribed = false;
        service.CheckAndFixDependenciesAsync().ContinueWith([&](const auto&) { checked = true; });
        service.SubscribeAsync("kesto_all").ContinueWith([&](const auto&) { subscribed = true; });
        Engine::GetBackend()->WaitForNextFrame();
        EXPECT_TRUE(checked);
        EXPECT_TRUE(subscribed);
    }
    Engine::Shutdown();
}

TEST(LocalMessagingServiceTest, AMessageWaitsForTheFirstListenerAndEveryTokenListenerHearsTheToken) {
    Service service({});
    Heard heard;
    service.Deliver(From("early")).wait();
    EXPECT_FALSE(service.HasMessageListeners());

    service.AddMessageReceived(&heard, heard.Messages());
    EXPECT_EQ(heard.Messages(1), 1u);
    service.Deliver(From("later")).wait();
    EXPECT_EQ(heard.froms, (std::vector<std::string>{"early", "later"}));

    Heard other;
    service.AddTokenReceived(&heard, heard.Tokens());
    service.AddTokenReceived(&other, other.Tokens());
    StepUntil(
        [&] {
            std::lock_guard a(heard.lock), b(other.lock);
            return heard.tokens.size() + other.tokens.size() == 2;
        },
        [] {});
    ASSERT_EQ(heard.tokens.size(), 1u);
    ASSERT_EQ(other.tokens.size(), 1u);
    EXPECT_EQ(heard.tokens[0], other.tokens[0]);
    for (auto id : heard.threads) EXPECT_NE(id, std::this_thread::get_id());

    service.RemoveListeners(&heard);
    EXPECT_FALSE(service.HasMessageListeners());
}

TEST(LocalMessagingServiceTest, InboxFilesWaitOnDiskUntilSomeoneListens) {
    kesto::testing::TempFolder folder;
    // A long tick: the test moves the watcher on with CheckInboxNow.
    Service service(folder.Path(), std::chrono::hours(1));
    std::string error;
    ASSERT_TRUE(PushInbox::Write(service.InboxFolder(), R"({"from": "first"})", error)) << error;
    // Nobody listens yet, so this check must not use the file up.
    service.CheckInboxNow();

    Heard heard;
    service.AddMessageReceived(&heard, heard.Messages());
    // The tick is an hour long and no further check is asked for, so the first file has to arrive
    // as a result of the listener being added.
    EXPECT_EQ(heard.Messages(1), 1u);
    ASSERT_TRUE(PushInbox::Write(service.InboxFolder(), R"({"from": "second"})", error)) << error;
    service.CheckInboxNow();
    EXPECT_EQ(heard.Messages(2), 2u);
    EXPECT_EQ(heard.froms, (std::vector<std::string>{"first", "second"}));
}
