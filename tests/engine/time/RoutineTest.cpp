/*
 * Runs coroutine routines on a component and checks in which frame each step resumes and how a
 * routine ends. A test starts a routine on host, moves the clock on with Frames, where 60 frames
 * make one second, and compares the strings that the routine pushed into steps. For nested
 * routines HoldsAVector awaits ReadsEveryFrame, which reads a vector inside its parent's frame;
 * their FrameEnd locals write to ended, so the order of destruction can be checked. Tests that
 * loop over several ways of stopping make a new host and clear ended in each round.
 */
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/HeadlessBackend.h"
#include "engine/time/RoutineScheduler.h"
#include "engine/time/Time.h"
#include "tests/support/EngineFixture.h"

using namespace kesto::engine;

namespace {

// Adds nothing to Component; it only gives the tests something to start and stop routines on.
class Host : public Component {};

class RoutineTest : public kesto::testing::EngineFixture {
protected:
    // Some tests replace it in each round. The stopping lambdas read it through the fixture when
    // they run, so they act on the current host.
    Host* host = nullptr;
    std::vector<std::string> steps;

    void SetUp() override {
        EngineFixture::SetUp();
        host = GameObject::Create("Host")->AddComponent<Host>();
    }

    // The first line is pushed before the only wait, so the size of steps tells how far one
    // routine has come: 1 while it waits, 2 when it is over.
    Routine Steps(double seconds) {
        steps.push_back("first");
        co_await WaitForSeconds(seconds);
        steps.push_back("second");
    }

    // A parent and the sub-routine it awaits. The child reads the parent's vector by reference
    // every frame, as a helper routine reads its caller's locals; each frame writes a line when
    // it is destroyed.
    struct FrameEnd {
        // Refers to the fixture's vector, which is still there to be read after the coroutine
        // frame is gone.
        std::vector<std::string>& ended;
        const char* name;
        ~FrameEnd() { ended.push_back(name); }
    };
    std::vector<std::string> ended;
    // Grows by 3, the size of the parent's vector, in each counting step of the child. A value
    // that stays the same over some frames shows that the child no longer runs.
    std::size_t reads = 0;
    std::function<void()> inChildStep;  // runs inside the child's second step

    // numbers lives in the parent's frame, so this frame must be destroyed before that one. The
    // loop has no exit: the routine ends only when it is stopped from outside.
    Routine ReadsEveryFrame(const std::vector<int>& numbers, double seconds) {
        FrameEnd end{ended, "child"};
        // With 0 seconds nothing is awaited here, so the code below still belongs to the first
        // step and runs inside the step of the parent. Awaiting WaitForSeconds(0) would put it off
        // to the next frame.
        if (seconds > 0) co_await WaitForSeconds(seconds);
        reads += numbers.size();
        // Empty in the tests that do not set it, and calling an empty std::function throws.
        if (inChildStep) inChildStep();
        while (true) {
            co_await NextFrame{};
            reads += numbers.size();
        }
    }

    Routine HoldsAVector(double childWait = 0) {
        FrameEnd end{ended, "parent"};
        std::vector<int> numbers{1, 2, 3};
        // Suspends once before the child exists, so the child is started by a later frame and not
        // inside StartRoutine.
        co_await NextFrame{};
        co_await ReadsEveryFrame(numbers, childWait);
        // The child never returns by itself, so this line would run only if stopping woke the
        // parent. The tests check for that by expecting steps to stay empty.
        steps.push_back("parent resumed");
    }
};

// Finishes when the test sets done; the routine holds the same object through a shared pointer and
// sees the change.
struct ManualOperation : AsyncOperation {
    bool done = false;
    bool IsDone() const override { return done; }
};

}  // namespace

TEST_F(RoutineTest, FirstStepRunsAtOnceAndTheRestWhenTheWaitIsOver) {
    auto handle = host->StartRoutine(Steps(1.0));
    EXPECT_EQ(steps, (std::vector<std::string>{"first"}));
    EXPECT_TRUE(handle.IsRunning());
    // 59 frames are 59/60 s, just short of the wait of 1 s.
    Frames(59);
    EXPECT_EQ(steps.size(), 1u);
    Frames(1);  // t = 1.0 s
    EXPECT_EQ(steps, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(RoutineTest, ZeroSecondWaitResumesInTheNextFrameNotTheSameOne) {
    host->StartRoutine(Steps(0));
    EXPECT_EQ(steps.size(), 1u);
    Frames(1);
    EXPECT_EQ(steps.size(), 2u);
}

TEST_F(RoutineTest, EndsWhenItsObjectIsHiddenOrDestroyed) {
    auto hidden = host->StartRoutine(Steps(0.5));
    host->gameObject()->SetActive(false);
    // No frame has run since the object was hidden, so the routine ended inside SetActive itself.
    EXPECT_FALSE(hidden.IsRunning());
    host->gameObject()->SetActive(true);
    // One second is twice the wait of 0.5 s. A routine that had only been paused by hiding would
    // have pushed its second line by now.
    Frames(60);
    EXPECT_EQ(steps, (std::vector<std::string>{"first"}));

    steps.clear();
    auto destroyed = host->StartRoutine(Steps(0.5));
    GameObject::Destroy(host->gameObject());
    EXPECT_FALSE(destroyed.IsRunning());
    Frames(60);
    EXPECT_EQ(steps, (std::vector<std::string>{"first"}));
}

TEST_F(RoutineTest, NotStartedOnAnInactiveObject) {
    host->gameObject()->SetActive(false);
    auto handle = host->StartRoutine(Steps(0));
    EXPECT_FALSE(handle.IsRunning());
    // On an active object the first line is pushed inside StartRoutine, so an empty list shows
    // that the body was never entered.
    EXPECT_TRUE(steps.empty());
}

TEST_F(RoutineTest, StopOneOrAll) {
    auto a = host->StartRoutine(Steps(0.1));
    auto b = host->StartRoutine(Steps(0.1));
    host->StopRoutine(a);
    Frames(10);
    // Both routines pushed their first line when they were started. The wait of 0.1 s is 6 frames,
    // so after 10 frames the single second line is that of b.
    EXPECT_EQ(steps, (std::vector<std::string>{"first", "first", "second"}));
    EXPECT_FALSE(b.IsRunning());

    steps.clear();
    host->StartRoutine(Steps(0.1));
    host->StartRoutine(Steps(0.1));
    host->StopAllRoutines();
    Frames(10);
    EXPECT_EQ(steps, (std::vector<std::string>{"first", "first"}));
}

TEST_F(RoutineTest, ScaledAndRealWaitsUnderATimeScale) {
    // Both lambdas are named locals on purpose: a coroutine lambda reaches its captures through
    // the closure object, which has to exist for as long as the routine can resume. A temporary
    // closure would be gone after the first wait.
    auto scaled = [&]() -> Routine {
        co_await WaitForSeconds(1);
        steps.push_back("scaled");
    };
    auto real = [&]() -> Routine {
        co_await WaitForSecondsRealtime(1);
        steps.push_back("real");
    };
    Time::SetTimeScale(0.5);
    host->StartRoutine(scaled());
    host->StartRoutine(real());
    Frames(60);  // 1 s real, 0.5 s scaled
    EXPECT_EQ(steps, (std::vector<std::string>{"real"}));
    // These frames bring the scaled time from 0.5 s to 1 s.
    Frames(60);
    EXPECT_EQ(steps, (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(RoutineTest, NextFrameConditionOperationAndAnotherRoutine) {
    bool flag = false;
    auto op = std::make_shared<ManualOperation>();
    auto waits = [&]() -> Routine {
        co_await NextFrame{};
        steps.push_back("frame " + std::to_string(Time::FrameCount()));
        co_await WaitUntil([&] { return flag; });
        steps.push_back("condition");
        co_await op;
        steps.push_back("operation");
        co_await Steps(0.05);  // a routine object: started here and waited for
        steps.push_back("after child");
    };
    host->StartRoutine(waits());
    Frames(1);
    EXPECT_EQ(steps, (std::vector<std::string>{"frame 1"}));
    // The condition is still false in these frames, so the routine stays at its second wait.
    Frames(3);
    flag = true;
    Frames(1);
    op->done = true;
    Frames(1);
    // One frame finished the operation and also ran the first step of the child, since awaiting a
    // routine object starts it without a further wait.
    EXPECT_EQ(steps, (std::vector<std::string>{"frame 1", "condition", "operation", "first"}));
    // 0.05 s are exactly 3 frames, so the parent has to resume in the same frame in which the
    // child ends.
    Frames(3);
    EXPECT_EQ(steps.back(), "after child");
}

TEST_F(RoutineTest, AwaitingAHandleResumesWhenThatRoutineEndsOrIsStopped) {
    auto child = host->StartRoutine(Steps(10));
    auto parent = [&]() -> Routine {
        co_await child;
        steps.push_back("parent resumed");
    };
    host->StartRoutine(parent());
    // 5 frames are far from the child's 10 s, so what wakes the parent below is the stop and not
    // the end of the wait.
    Frames(5);
    host->StopRoutine(child);
    Frames(1);
    EXPECT_EQ(steps.back(), "parent resumed");
}

TEST_F(RoutineTest, StoppingTheParentStopsTheSubRoutineItAwaits) {
    // Only the first way uses the handle; the others reach the routine through its component or
    // object.
    const std::vector<std::pair<const char*, std::function<void(const RoutineHandle&)>>> stops{
        {"stop the routine", [&](const RoutineHandle& h) { host->StopRoutine(h); }},
        {"stop all", [&](const RoutineHandle&) { host->StopAllRoutines(); }},
        {"deactivate", [&](const RoutineHandle&) { host->gameObject()->SetActive(false); }},
        {"destroy", [&](const RoutineHandle&) { GameObject::Destroy(host->gameObject()); }},
    };
    for (const auto& [how, stop] : stops) {
        SCOPED_TRACE(how);
        // The last two ways leave the host inactive or destroyed, so a round cannot use the host
        // of the one before.
        host = GameObject::Create("Host")->AddComponent<Host>();
        ended.clear();
        reads = 0;
        auto parent = host->StartRoutine(HoldsAVector());
        // The first frame resumes the parent and starts the child, which counts 3 at once; the
        // frames after it add 3 each.
        Frames(3);
        ASSERT_GT(reads, 0u);
        const std::size_t readsWhenStopped = reads;
        stop(parent);
        EXPECT_FALSE(parent.IsRunning());
        // Checked before another frame runs: both frames are destroyed inside the stop, the child
        // first because it refers to the parent's vector.
        EXPECT_EQ(ended, (std::vector<std::string>{"child", "parent"}));
        Frames(3);
        EXPECT_EQ(reads, readsWhenStopped);
        // A frame destroyed a second time would have added a third line.
        EXPECT_EQ(ended.size(), 2u);
    }
    EXPECT_TRUE(steps.empty());
}

TEST_F(RoutineTest, ASubRoutineThatStopsItsParentEndsAtItsNextWait) {
    // With 0.1 the child is resumed by itself in a later frame. With 0 it is still in its first
    // step, so the parent's step is also on the call stack when the stop comes.
    const std::vector<std::pair<const char*, double>> childWaits{
        {"in a later step of the child", 0.1},
        {"in the child's first step, inside the parent's", 0},
    };
    for (const auto& [when, childWait] : childWaits) {
        SCOPED_TRACE(when);
        host = GameObject::Create("Host")->AddComponent<Host>();
        ended.clear();
        reads = 0;
        // The child's step goes on to its next wait: neither frame may be destroyed under it.
        inChildStep = [&] {
            host->StopAllRoutines();
            EXPECT_TRUE(ended.empty());
        };
        host->StartRoutine(HoldsAVector(childWait));
        // The longer case needs one frame for the parent's wait and 6 for the 0.1 s, 7 in all.
        Frames(10);
        EXPECT_EQ(ended, (std::vector<std::string>{"child", "parent"}));
        const std::size_t readsWhenStopped = reads;
        Frames(3);
        EXPECT_EQ(reads, readsWhenStopped);
    }
    EXPECT_TRUE(steps.empty());
}

TEST_F(RoutineTest, ShutdownDestroysEveryWaitingFrameOnceChildFirst) {
    const std::vector<std::pair<const char*, std::function<void()>>> shutdowns{
        {"the scheduler alone", [] { RoutineScheduler::Reset(); }},
        {"the engine",
         [] {
             Engine::Shutdown();
             // Started again at once, so that the code after this round finds a running engine.
             Engine::Start(std::make_unique<HeadlessBackend>(ClockKind::Virtual));
         }},
    };
    for (const auto& [what, shutdown] : shutdowns) {
        SCOPED_TRACE(what);
        host = GameObject::Create("Host")->AddComponent<Host>();
        ended.clear();
        // The 10 s keep the child in a timed wait and the parent waiting for the child when the
        // shutdown comes.
        host->StartRoutine(HoldsAVector(10));
        Frames(2);
        shutdown();
        EXPECT_EQ(ended, (std::vector<std::string>{"child", "parent"}));
    }
    World::Reset();  // the components of the first round stop what is already finished
    EXPECT_EQ(ended, (std::vector<std::string>{"child", "parent"}));
}

TEST_F(RoutineTest, EndOfFrameResumesAfterTheFrameBody) {
    auto routine = [&]() -> Routine {
        co_await EndOfFrame{};
        steps.push_back("end of frame " + std::to_string(Time::FrameCount()));
    };
    // Moves the frame count to 1 before the start, so the number in the text shows which frame
    // resumed the routine: the next one, 2.
    Frames(1);
    host->StartRoutine(routine());
    Frames(1);
    EXPECT_EQ(steps, (std::vector<std::string>{"end of frame 2"}));
}

TEST_F(RoutineTest, ExceptionEndsTheRoutineWithALogLine) {
    auto throwing = [&]() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("boom");
    };
    auto handle = host->StartRoutine(throwing());
    // The first frame resumes the routine, which throws. The test goes on normally, so the
    // exception does not come out of Frames.
    Frames(2);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(Trace::Find("log", {{"text", "Routine ended by an exception: boom"}}).size(), 1u);
}

TEST_F(RoutineTest, TimedWaitsSitInAQueueNotAPolledList) {
    // The waits are 5, 6, 7 and so on up to 104 s, so their ends are one second apart.
    for (int i = 0; i < 100; ++i) host->StartRoutine(Steps(5 + i));
    EXPECT_EQ(RoutineScheduler::TimedWaitCount(), 100u);
    Frames(60 * 6);  // the waits of 5 s and 6 s are over
    EXPECT_EQ(RoutineScheduler::TimedWaitCount(), 98u);
}
