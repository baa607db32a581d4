#include "engine/platform/Scenario.h"

#include <atomic>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/time/Time.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScenarioText.h"

using namespace kesto::engine;
using kesto::testing::ScenarioFailure;

namespace {
class ScenarioTest : public kesto::testing::EngineFixture {
protected:
    // A scenario's "net off" sets a forced state on Application, which must be lifted here or it
    // would carry over into the next test.
    void TearDown() override {
        Application::ForceReachability(std::nullopt);
        EngineFixture::TearDown();
    }
};

class Beacon : public Component {
public:
    void Start() override {
        // The event is emitted a single time, with n = 3, so a scenario that waits for another n
        // has to run into its timeout.
        Invoke([] { Trace::Emit([&] { return Trace::Json{{"ev", "beacon"}, {"n", 3}, {"label", "x"}}; }); }, 1.5);
    }
};
}  // namespace

TEST(ScenarioParse, MalformedLinesStopWithTheirLineNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"wait 1\nfly away\n", "line 2: unknown command 'fly'"},
        {"wait\n", "line 1: usage: wait SECONDS"},
        {"# comment\n\nframes -3\n", "line 3: usage: frames N"},
        {"net maybe\n", "line 1: usage: net on|off"},
        {"until\n", "line 1: usage: until EVENT [KEY=VALUE ...] [timeout SECONDS]"},
        {"until scene name\n", "line 1: expected KEY=VALUE, got 'name'"},
        {"until scene timeout\n", "line 1: timeout needs a number of seconds at the end of the line"},
        {"pause now\n", "line 1: usage: pause"},
    };
    for (const auto& c : cases) {
        const auto commands = Scenario::Load(c.text);
        ASSERT_FALSE(commands) << c.text;
        EXPECT_EQ(commands.Error(), c.error);
    }
    // The trailing comment on the first line is dropped, and three commands remain.
    const auto commands = Scenario::Load("wait 0.5 # half a second\nuntil scene name=Rhyme timeout 3\nquit\n");
    ASSERT_TRUE(commands) << commands.Error();
    EXPECT_EQ(commands->size(), 3u);
}

// Numbers past any a scenario needs are refused when the scenario is read, before a command
// converts them to a frame count or a position (beyond the target's range that is undefined).
TEST(ScenarioParse, NumbersBeyondAnyUseAreRefused) {
    for (const char* text : {"77777e68", "-1e300", "1e13", "inf", "nan"}) {
        EXPECT_FALSE(Scenario::ParseNumber(text)) << text;
    }
    for (const char* text : {"1e12", "-3.5", "250"}) EXPECT_TRUE(Scenario::ParseNumber(text)) << text;
    EXPECT_FALSE(Scenario::Load("frames 77777e68\n"));
}

TEST_F(ScenarioTest, WaitAndFramesAdvanceTheVirtualClock) {
    EXPECT_EQ(ScenarioFailure("wait 0.5\nframes 6\n"), "");
    // 0.5 s is 30 frames, and 6 more make 36.
    EXPECT_EQ(Time::FrameCount(), 36);
}

TEST_F(ScenarioTest, UntilStopsAtTheMatchingEventOrFailsAtTheTimeout) {
    GameObject::Create("Beacon")->AddComponent<Beacon>();
    EXPECT_EQ(ScenarioFailure("until beacon n=3 label=x timeout 5\n"), "");
    EXPECT_EQ(Time::FrameCount(), 91);  // started in frame 1, due 1.5 s later

    EXPECT_EQ(ScenarioFailure("until beacon n=4 timeout 1\n"),
              "line 1: until: no 'beacon' event with {\"n\":4} within 1 s");
    // At least the virtual second; more frames when a real second had not passed yet.
    EXPECT_GE(Time::FrameCount(), 151);
}

// Two effects of one frame (a download's end and its file's write): waiting for the first does
// not lose the second, which came after it. The first one is not found again.
TEST_F(ScenarioTest, AnEventLaterInTheFrameOfTheOneAwaitedIsFoundByTheNextUntil) {
    class Pair : public Component {
    public:
        void Start() override {
            Invoke(
                [] {
                    Trace::Emit([&] { return Trace::Json{{"ev", "first"}}; });
                    Trace::Emit([&] { return Trace::Json{{"ev", "second"}}; });
                },
                0.5);
        }
    };
    GameObject::Create("Pair")->AddComponent<Pair>();
    EXPECT_EQ(ScenarioFailure("until first timeout 5\nuntil second timeout 1\n"), "");
    EXPECT_EQ(ScenarioFailure("until first timeout 1\n"), "line 1: until: no 'first' event within 1 s");
}

TEST_F(ScenarioTest, UntilHearsEventsFromOtherThreadsWhileTheyKeepComing) {
    // Another thread emits before, during and after each `until`, as SDK callbacks do.
    std::atomic<bool> stop = false;
    std::thread emitter([&] {
        // n runs from 0 to 49 over and over, so a value missed by one `until` comes round again.
        for (int n = 0; !stop; ++n) Trace::Emit([&] { return Trace::Json{{"ev", "noise"}, {"n", n % 50}}; });
    });
    const std::string failure = ScenarioFailure("until noise n=49\nuntil noise n=49\nframes 5\nuntil noise n=10\n");
    stop = true;
    // The thread is joined before the result is checked, because destroying a std::thread that is
    // still joinable ends the process.
    emitter.join();
    EXPECT_EQ(failure, "");
}

TEST_F(ScenarioTest, NetForcesReachability) {
    ASSERT_EQ(ScenarioFailure("net off\n"), "");
    EXPECT_EQ(Application::InternetReachability(), NetworkReachability::NotReachable);
    ASSERT_EQ(ScenarioFailure("net on\n"), "");
    EXPECT_NE(Application::InternetReachability(), NetworkReachability::NotReachable);
}
