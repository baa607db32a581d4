#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/time/RoutineScheduler.h"
#include "engine/time/Time.h"
#include "tests/support/EngineFixture.h"

using namespace kesto::engine;

namespace {

class Host : public Component {};

class RoutineTest : public kesto::testing::EngineFixture {
protected:
    Host* host = nullptr;
    std::vector<std::string> steps;

    void SetUp() override {
        EngineFixture::SetUp();
        host = GameObject::Create("Host")->AddComponent<Host>();
    }

    Routine Steps(double seconds) {
        steps.push_back("first");
        co_await WaitForSeconds(seconds);
        steps.push_back("second");
    }
};

struct ManualOperation : AsyncOperation {
    bool done = false;
    bool IsDone() const override { return done; }
};

}  // namespace

TEST_F(RoutineTest, FirstStepRunsAtOnceAndTheRestWhenTheWaitIsOver) {
    auto handle = host->StartRoutine(Steps(1.0));
    EXPECT_EQ(steps, (std::vector<std::string>{"first"}));
    EXPECT_TRUE(handle.IsRunning());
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
    EXPECT_FALSE(hidden.IsRunning());
    host->gameObject()->SetActive(true);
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
    EXPECT_TRUE(steps.empty());
}

TEST_F(RoutineTest, StopOneOrAll) {
    auto a = host->StartRoutine(Steps(0.1));
    auto b = host->StartRoutine(Steps(0.1));
    host->StopRoutine(a);
    Frames(10);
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
    Frames(3);
    flag = true;
    Frames(1);
    op->done = true;
    Frames(1);
    EXPECT_EQ(steps, (std::vector<std::string>{"frame 1", "condition", "operation", "first"}));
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
    Frames(5);
    host->StopRoutine(child);
    Frames(1);
    EXPECT_EQ(steps.back(), "parent resumed");
}

TEST_F(RoutineTest, EndOfFrameResumesAfterTheFrameBody) {
    auto routine = [&]() -> Routine {
        co_await EndOfFrame{};
        steps.push_back("end of frame " + std::to_string(Time::FrameCount()));
    };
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
    Frames(2);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(Trace::Find("log", {{"text", "Routine ended by an exception: boom"}}).size(), 1u);
}

TEST_F(RoutineTest, TimedWaitsSitInAQueueNotAPolledList) {
    for (int i = 0; i < 100; ++i) host->StartRoutine(Steps(5 + i));
    EXPECT_EQ(RoutineScheduler::TimedWaitCount(), 100u);
    Frames(60 * 6);  // the waits of 5 s and 6 s are over
    EXPECT_EQ(RoutineScheduler::TimedWaitCount(), 98u);
}
