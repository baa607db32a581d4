#include "engagement/AnalyticsScript.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/store/Preferences.h"
#include "sdk/analytics/AnalyticsService.h"
#include "sdk/analytics/LocalAnalyticsService.h"
#include "tests/support/AppFixture.h"

using namespace kesto;
using namespace kesto::engine;

namespace {

// An analytics service whose every call blocks until the test releases it, as a slow network
// would; it records the events that got through and the threads they came from, and hands them
// on to `next` when there is one.
class GatedAnalyticsService : public sdk::AnalyticsService {
public:
    explicit GatedAnalyticsService(std::shared_ptr<sdk::AnalyticsService> next = nullptr) : next(std::move(next)) {}

    void SetAnalyticsCollectionEnabled(bool) override {}
    void SetUserProperty(const std::string&, const std::string&) override {}
    void LogEvent(const std::string& name, const std::string& parameterName,
                  const std::string& parameterValue) override {
        // The wait gives up the mutex while it blocks, which is why Entered, Events and Release
        // can be called from the test thread while a send is held here.
        std::unique_lock lock(mutex);
        // Counted before the wait, so a count of 1 tells the test that a send has reached the
        // gate, even though nothing is recorded yet.
        ++entered;
        // The flag is never reset, so calls arriving after Release pass straight through. Testing
        // it in the predicate also covers spurious wake-ups.
        opened.wait(lock, [this] { return released; });
        events.push_back(name + "|" + parameterName + "|" + parameterValue);
        threads.push_back(std::this_thread::get_id());
        // Runs with the mutex still held, so events are handed on one at a time in the order they
        // are recorded.
        if (next) next->LogEvent(name, parameterName, parameterValue);
    }

    void Release() {
        {
            std::lock_guard lock(mutex);
            // Set under the mutex so that a sender cannot check the flag, miss the notification
            // and then sleep for good.
            released = true;
        }
        opened.notify_all();
    }
    int Entered() {
        std::lock_guard lock(mutex);
        return entered;
    }
    // Returns a copy made under the lock, because a background send may still be appending to the
    // original.
    std::vector<std::string> Events() {
        std::lock_guard lock(mutex);
        return events;
    }
    std::vector<std::thread::id> Threads() {
        std::lock_guard lock(mutex);
        return threads;
    }

private:
    std::shared_ptr<sdk::AnalyticsService> next;
    // Guards the flag, the counter and both lists below, which the test thread and the sending
    // thread share.
    std::mutex mutex;
    std::condition_variable opened;
    bool released = false;
    int entered = 0;
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
};

// Opens the gate as the run ends: the events are still waiting when Shutdown begins.
class OpensTheGateOnDestroy : public Component {
public:
    // Has to be set right after the component is added, since OnDestroy uses it without a null
    // check.
    std::shared_ptr<GatedAnalyticsService> gate;
    void OnDestroy() override { gate->Release(); }
};

class ThrowingAnalyticsService : public sdk::AnalyticsService {
public:
    void SetAnalyticsCollectionEnabled(bool) override {}
    void SetUserProperty(const std::string&, const std::string&) override {}
    void LogEvent(const std::string&, const std::string&, const std::string&) override {
        throw std::runtime_error("service down");
    }
};

class AnalyticsScriptTest : public kesto::testing::AppFixture {
protected:
    static AnalyticsScript* AddScript() { return GameObject::Create("Analytics")->AddComponent<AnalyticsScript>(); }

    // Background sends run on real threads: wait for them with a generous bound that only
    // guards against a hang.
    template <typename Condition>
    static bool Eventually(Condition condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is tried before the deadline is looked at, so one that already holds
        // returns without any waiting.
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::yield();
        }
        return true;
    }

    static bool Ready(const std::shared_future<void>& task) {
        // A zero timeout asks for the state without blocking. A task that ended with an exception
        // counts as ready too, so success needs a separate check with get.
        return task.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
};

}  // namespace

TEST_F(AnalyticsScriptTest, CountForEventStartsAtOneAndIsKeptInThePreferenceStore) {
    EXPECT_EQ(AnalyticsScript::GetCountForEvent("x"), 1);
    EXPECT_EQ(Preferences::GetInt("x", 0), 1);
    EXPECT_EQ(AnalyticsScript::GetCountForEvent("x"), 2);
    EXPECT_EQ(AnalyticsScript::GetCountForEvent("y"), 1);

    Preferences::SetInt("video_count", 41);
    // The stored value is the last count given out, so 41 in the store makes the next one 42.
    EXPECT_EQ(AnalyticsScript::GetCountForEvent("video_count"), 42);

    // The count was 2 before the restart; getting 3 afterwards shows that it was read back from
    // the store.
    Restart();
    EXPECT_EQ(AnalyticsScript::GetCountForEvent("x"), 3);
}

TEST_F(AnalyticsScriptTest, StartingSwitchesCollectionOnAndSendsTheStartEvent) {
    // Switched off first, so that an enabled entry in the trace can only come from the script.
    sdk::AnalyticsService::Current()->SetAnalyticsCollectionEnabled(false);

    AddScript();
    // Adding the component sends nothing by itself; its start work waits for the first frame.
    EXPECT_TRUE(Trace::Find("analytics_collection", {{"enabled", true}}).empty());

    Frames(1);
    EXPECT_EQ(Trace::Find("analytics_collection", {{"enabled", true}}).size(), 1u);
    EXPECT_TRUE(Eventually([] {
        return Trace::Find("analytics", {{"name", "Firebase"}, {"param", "Test"}, {"value", "Custom"}}).size() == 1;
    }));
}

TEST_F(AnalyticsScriptTest, SendEventReturnsAtOnceWhileTheServiceIsSlowAndTheEventArrivesAfterRelease) {
    auto service = std::make_shared<GatedAnalyticsService>();
    sdk::AnalyticsService::Use(service);
    AnalyticsScript* script = AddScript();
    Frames(1);  // Start sends the start event, which waits at the gate.

    const auto task = script->SendEvent("video_start", "Playing", "Twinkle Twinkle");
    EXPECT_FALSE(Ready(task));
    // Frames go on running although the service is blocked, so the frame loop does not wait for
    // the send.
    Frames(30);
    ASSERT_TRUE(Eventually([&] { return service->Entered() == 1; }));
    EXPECT_TRUE(service->Events().empty());
    EXPECT_FALSE(Ready(task));

    service->Release();
    ASSERT_TRUE(Eventually([&] { return Ready(task) && service->Events().size() == 2; }));
    EXPECT_EQ(service->Events(),
              (std::vector<std::string>{"Firebase|Test|Custom", "video_start|Playing|Twinkle Twinkle"}));
    // Neither event may have been sent from the test's own thread, or a slow service would hold up
    // the game.
    for (const auto& thread : service->Threads()) EXPECT_NE(thread, std::this_thread::get_id());
}

TEST_F(AnalyticsScriptTest, EventsLeaveInTheOrderSent) {
    AnalyticsScript* script = AddScript();
    std::vector<std::string> sent;
    std::shared_future<void> last;
    for (int i = 0; i < 40; ++i) {
        sent.push_back(std::to_string(i));
        last = script->SendEvent("tap", "index", sent.back());
    }
    // Waiting for the last future is enough when events leave in order; an earlier event still
    // missing would show up in the comparison below.
    ASSERT_TRUE(Eventually([&] { return Ready(last); }));

    std::vector<std::string> values;
    for (const auto& event : Trace::Find("analytics", {{"name", "tap"}})) values.push_back(event["value"]);
    EXPECT_EQ(values, sent);
}

// The run ends while events wait behind a slow one: Shutdown returns only once they are sent, so
// the trace file closed right after holds every one of them, whole.
TEST_F(AnalyticsScriptTest, ShuttingDownWithEventsInFlightSendsThemIntoTheTraceFirst) {
    const auto tracePath = dataDir / "trace.jsonl";
    ASSERT_TRUE(Trace::OpenFile(tracePath.string()));
    // The gate holds the events back, and the local service behind it writes them to the trace
    // once they are let through.
    auto gate = std::make_shared<GatedAnalyticsService>(std::make_shared<sdk::LocalAnalyticsService>(dataDir));
    sdk::AnalyticsService::Use(gate);
    AnalyticsScript* script = AddScript();
    script->gameObject()->AddComponent<OpensTheGateOnDestroy>()->gate = gate;
    for (int i = 0; i < 5; ++i) script->SendEvent("in_flight", "index", std::to_string(i));
    // The first event is now held inside the service, with the other four queued behind it.
    ASSERT_TRUE(Eventually([&] { return gate->Entered() == 1; }));

    // Destroying the objects runs OnDestroy, which opens the gate, so the queue can empty while
    // Shutdown is in progress. Without that component the first send would stay blocked.
    Engine::Shutdown();
    Trace::CloseFile();

    std::vector<std::string> values;
    std::ifstream trace(tracePath);
    for (std::string line; std::getline(trace, line);) {
        const auto event = Trace::Json::parse(line);
        // The order of the two tests matters: the name is looked up only on analytics events, as
        // other kinds may lack that key and a const JSON object must not be indexed with a missing
        // one.
        if (event["ev"] == "analytics" && event["name"] == "in_flight") values.push_back(event["value"]);
    }
    EXPECT_EQ(values, (std::vector<std::string>{"0", "1", "2", "3", "4"}));
}

TEST_F(AnalyticsScriptTest, LogEventRunsAtOnceAndPassesEmptyNamesUnchanged) {
    AnalyticsScript* script = AddScript();

    // The trace is read right after this call, with no frame or polling between, so the event must
    // have been logged before it returned.
    script->LogEvent("settings_clicked", "", "");

    EXPECT_EQ(Trace::Find("analytics", {{"name", "settings_clicked"}, {"param", ""}, {"value", ""}}).size(), 1u);
}

TEST_F(AnalyticsScriptTest, AFailingServiceLeavesTheCallerUnaffected) {
    sdk::AnalyticsService::Use(std::make_shared<ThrowingAnalyticsService>());
    AnalyticsScript* script = AddScript();

    EXPECT_NO_THROW(script->LogEvent("rate_us", "1", ""));
    const auto task = script->SendEvent("read_ad", "Showing", "InterestialAd");
    ASSERT_TRUE(Eventually([&] { return Ready(task); }));
    // An exception kept in the future would be thrown again here, so this shows that the
    // background send dealt with the failure itself.
    EXPECT_NO_THROW(task.get());

    // Both routes report the failure once in the error log, the only place where it becomes
    // visible.
    const auto errors = LogLines("error");
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "Analytics event rate_us failed: service down"), 1);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "Analytics event read_ad failed: service down"), 1);
}
