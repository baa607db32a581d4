#include "engine/platform/Input.h"

#include "tests/support/EngineFixture.h"

using namespace kesto::engine;

namespace {
class InputTest : public kesto::testing::EngineFixture {};
}  // namespace

TEST_F(InputTest, KeyDownLastsOneFrameWhileHeldLasts) {
    Input::QueueKeyDown(Key::Back);
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(Key::Back));
    EXPECT_TRUE(Input::GetKey(Key::Back));
    Frames(1);
    EXPECT_FALSE(Input::GetKeyDown(Key::Back));
    EXPECT_TRUE(Input::GetKey(Key::Back));
    Input::QueueKeyUp(Key::Back);
    Frames(1);
    EXPECT_TRUE(Input::GetKeyUp(Key::Back));
    EXPECT_FALSE(Input::GetKey(Key::Back));
}

TEST_F(InputTest, PressAndReleaseQueuedTogetherLandInTwoFrames) {
    Input::QueuePointerDown(10, 20);
    // Both events wait in the queue together, yet the release is held back one frame; otherwise a
    // fast tap would never show as down.
    Input::QueuePointerUp(10, 20);
    Frames(1);
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_EQ(Input::GetTouch()->phase, TouchPhase::Began);
    Frames(1);
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_EQ(Input::GetTouch()->phase, TouchPhase::Ended);
    Frames(1);
    EXPECT_FALSE(Input::GetTouch().has_value());
}

TEST_F(InputTest, TapCountGrowsOnlyForQuickNearbyPresses) {
    struct Case {
        int framesBetween;
        float dx;
        int expected;
    };
    // 18 frames = 0.3 s is still a double tap; 19 frames is not; 100 px away is not.
    for (const Case& c : {Case{6, 0, 2}, Case{18, 5, 2}, Case{19, 0, 1}, Case{6, 100, 1}}) {
        Input::Reset();
        // Half a second of idle frames, longer than the double-tap window.
        Frames(30);
        Input::QueuePointerDown(50, 50);
        Input::QueuePointerUp(50, 50);
        // The queued press and release need two frames to land, so the gap has to be at least 2.
        Frames(c.framesBetween);
        Input::QueuePointerDown(50 + c.dx, 50);
        Frames(1);
        EXPECT_EQ(Input::GetTouch()->tapCount, c.expected) << c.framesBetween << " frames, " << c.dx << " px";
        Input::QueuePointerUp(50 + c.dx, 50);
        Frames(1);
    }
}

// A covering layer holds the input: the app's polls see nothing of keys, presses, text or the
// wheel while the widget layer's dispatch still sees the pointer (the layer's own buttons), and
// the input is free only once every owner let go.
TEST_F(InputTest, ACapturedInputIsHiddenFromTheAppButNotFromTheWidgetsUntilEveryOwnerReleases) {
    const int ad = 0, houseAd = 0;
    Input::Capture(&ad);
    Input::Capture(&houseAd);
    Input::Capture(&ad);  // twice by one owner is one capture
    Input::QueueKeyDown(Key::N);
    Input::QueuePointerDown(10, 20);
    Input::QueueText("a");
    Input::QueueWheel(10, 20, 1);
    Frames(1);
    EXPECT_FALSE(Input::GetKeyDown(Key::N));
    EXPECT_FALSE(Input::GetKey(Key::N));
    EXPECT_FALSE(Input::GetPointerDown());
    EXPECT_FALSE(Input::GetPointer());
    EXPECT_FALSE(Input::GetTouch());
    EXPECT_EQ(Input::TextThisFrame(), "");
    EXPECT_FALSE(Input::WheelThisFrame());
    EXPECT_TRUE(Input::GetPointerDown(InputReader::Widgets));
    EXPECT_TRUE(Input::GetTouch(InputReader::Widgets));
    EXPECT_TRUE(Input::WheelThisFrame(InputReader::Widgets));

    Input::Release(&ad);
    EXPECT_TRUE(Input::IsCaptured());
    EXPECT_FALSE(Input::GetPointer());
    Input::Release(&houseAd);
    EXPECT_FALSE(Input::IsCaptured());
    // What is still held shows again; a press made under the layer is not replayed as new.
    EXPECT_TRUE(Input::GetKey(Key::N));
    EXPECT_TRUE(Input::GetPointer());
    Frames(1);
    EXPECT_FALSE(Input::GetKeyDown(Key::N));
    EXPECT_FALSE(Input::GetPointerDown());
}
