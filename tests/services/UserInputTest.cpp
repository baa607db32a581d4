#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/time/Time.h"
#include "services/UserInput.h"
#include "tests/support/EngineFixture.h"

namespace kesto {
namespace {

using engine::GameObject;
using engine::Input;
using engine::Key;
using engine::Time;

// Records what the base class decides: the repeat count of each back press, each timeout and
// each pointer press, with the real time it happened at.
class RecordingInput : public UserInput {
public:
    struct Press {
        int repeatCount;
        double at;
    };
    std::vector<Press> presses;
    std::vector<double> timeouts;
    int pointerPresses = 0;

    void OnEscapePress(int repeatCount) override { presses.push_back({repeatCount, Time::RealTimeSinceStart()}); }
    void OnBackRepeat_Timeup() override { timeouts.push_back(Time::RealTimeSinceStart()); }
    void OnMouseButtonDown() override { ++pointerPresses; }
};

class UserInputTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Input::Reset();
        input = GameObject::Create("Input")->AddComponent<RecordingInput>();
        Frames(1);
    }
    void TearDown() override {
        Input::Reset();
        EngineFixture::TearDown();
    }

    // Presses the back key in the next frame; releases it in the frame after.
    static void PressBack() {
        Input::QueueKeyDown(Key::Back);
        Frames(1);
        Input::QueueKeyUp(Key::Back);
    }

    RecordingInput* input = nullptr;
};

// Real time of one frame on the virtual clock.
constexpr double FRAME = 1.0 / 60;

struct BackCase {
    const char* name;
    double gapSeconds;  // between consecutive presses
    int presses;
    std::vector<int> repeatCounts;
};

TEST_F(UserInputTest, RepeatCountsFollowTheWindowOfTheLastPress) {
    const std::vector<BackCase> cases = {
        {"one press", 0, 1, {0}},
        {"two presses 0.2 s apart", 0.2, 2, {0, 1}},
        {"two presses 0.6 s apart", 0.6, 2, {0, 0}},
        {"three presses 0.3 s apart", 0.3, 3, {0, 1, 2}},
        // Each press opens a new window, so a chain may run well past 0.4 s from its start.
        {"five presses 0.35 s apart", 0.35, 5, {0, 1, 2, 3, 4}},
        {"three presses 0.5 s apart", 0.5, 3, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        input->presses.clear();
        input->timeouts.clear();
        for (int i = 0; i < c.presses; ++i) {
            if (i > 0) Seconds(c.gapSeconds - FRAME);
            PressBack();
        }
        Seconds(1);
        std::vector<int> counts;
        for (const auto& press : input->presses) counts.push_back(press.repeatCount);
        EXPECT_EQ(counts, c.repeatCounts);
        // A press within the window cancels the pending timeout: one timeout per chain.
        const std::size_t chains = std::count(counts.begin(), counts.end(), 0);
        ASSERT_EQ(input->timeouts.size(), chains);
        EXPECT_NEAR(input->timeouts.back() - input->presses.back().at, UserInput::DOUBLE_BACK_OFFSET, FRAME);
    }
}

TEST_F(UserInputTest, TheTimeoutRunsOnRealTimeWhateverTheTimeScale) {
    Time::SetTimeScale(0);
    PressBack();
    Seconds(0.5);
    Time::SetTimeScale(1);
    ASSERT_EQ(input->timeouts.size(), 1u);
    EXPECT_NEAR(input->timeouts[0] - input->presses[0].at, UserInput::DOUBLE_BACK_OFFSET, FRAME);
}

TEST_F(UserInputTest, APointerPressCountsOnlyWithoutABackPressInTheSameFrame) {
    Input::QueuePointerDown(10, 10);
    Frames(1);
    Input::QueuePointerUp(10, 10);
    Frames(1);
    EXPECT_EQ(input->pointerPresses, 1);

    Input::QueueKeyDown(Key::Back);
    Input::QueuePointerDown(10, 10);
    Frames(1);
    EXPECT_EQ(input->presses.size(), 1u);
    EXPECT_EQ(input->pointerPresses, 1);
}

TEST_F(UserInputTest, AnInactiveHandlerReadsNothingAndItsTimeoutDies) {
    PressBack();
    input->gameObject()->SetActive(false);
    Seconds(1);
    EXPECT_TRUE(input->timeouts.empty());
    PressBack();
    EXPECT_EQ(input->presses.size(), 1u);
}

}  // namespace
}  // namespace kesto
