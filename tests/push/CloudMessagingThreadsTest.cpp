// The threads of push messaging: the set-up's continuations and the message handler run on the
// messaging service's thread, and what a message does on screen arrives on the UI thread. A suite
// of its own, so that a thread-sanitizer run can pick it out.
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/push/PushFixture.h"

using namespace kesto;
using namespace kesto::engine;

namespace {

class CloudMessagingThreads : public kesto::testing::PushFixture {
protected:
    void SetUp() override {
        PushFixture::SetUp();
        listener = Trace::AddListener([this](const Trace::Json& event) {
            std::lock_guard guard(lock);
            seen.push_back({Name(event), std::this_thread::get_id()});
        });
    }
    void TearDown() override {
        Trace::RemoveListener(listener);
        PushFixture::TearDown();
    }

    // A log line by its text, any other event by its kind and op.
    static std::string Name(const Trace::Json& event) {
        if (event["ev"] == "log") return event["text"];
        return event["ev"].get<std::string>() + " " + event.value("op", "");
    }

    // The thread each of the named events came from (the first of each name).
    std::vector<std::thread::id> ThreadsOf(const std::vector<std::string>& names) {
        std::lock_guard guard(lock);
        std::vector<std::thread::id> threads;
        for (const auto& name : names) {
            for (const auto& [eventName, thread] : seen) {
                if (eventName == name) {
                    threads.push_back(thread);
                    break;
                }
            }
        }
        return threads;
    }

    std::mutex lock;
    std::vector<std::pair<std::string, std::thread::id>> seen;
    int listener = 0;
};

}  // namespace

TEST_F(CloudMessagingThreads, ContinuationsAndHandlersRunOffTheUiThreadAndTheirUiWorkOnIt) {
    ASSERT_TRUE(StartListening());
    Push({{"promo", "https://kesto.example/new"}, {"update", "9.9"}});

    const std::thread::id ui = std::this_thread::get_id();
    const std::vector<std::string> offUi = {"SubscribeAsync completed", "Start Checkpost 3", "push token",
                                            "Received a new message", "push received"};
    const auto workers = ThreadsOf(offUi);
    ASSERT_EQ(workers.size(), offUi.size());
    for (std::size_t i = 0; i < offUi.size(); ++i) EXPECT_NE(workers[i], ui) << offUi[i];

    const std::vector<std::string> onUi = {"url ", "dialog show"};
    const auto uiThreads = ThreadsOf(onUi);
    ASSERT_EQ(uiThreads.size(), onUi.size());
    for (std::size_t i = 0; i < onUi.size(); ++i) EXPECT_EQ(uiThreads[i], ui) << onUi[i];
    EXPECT_TRUE(TheDialogs().isAnyDialogOpened);
}

TEST_F(CloudMessagingThreads, TheAppCanGoWhileATaskIsStillPendingAndItsLateEndIsDropped) {
    service->SetAnswer(Operation::Check, Answer(Outcome::Hold));
    StartApp();
    ASSERT_TRUE(UntilPush("subscribed"));
    // The master and its messaging go with the engine; the held check ends afterwards.
    EngineFixture::TearDown();
    service->ReleaseHeld(Operation::Check, Answer(Outcome::Complete));
    // The service's thread takes jobs in order: once this message is handed over, the check has
    // ended and its continuation has run.
    service->Deliver({}).wait();
    service.reset();
    sdk::messaging::MessagingService::Use(nullptr);
    EXPECT_TRUE(Trace::Find("push", {{"op", "check"}}).empty());
    EngineFixture::SetUp();
}
