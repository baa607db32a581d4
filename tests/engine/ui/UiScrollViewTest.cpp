#include <gtest/gtest.h>

#include <cmath>

#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "tests/support/UiFixture.h"

using namespace kesto::engine;

namespace {

// A 400x200 viewport at (0, 100) over content 1200 wide: 800 px of travel, three items of 400.
class UiScrollViewTest : public kesto::testing::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        GameObject* view = Panel(canvasObject, "Scroll", 0, 100, 400, 200);
        content = Box(view, "Content", 0, 0, 1200, 200)->GetComponent<RectTransform>();
        for (int i = 0; i < 3; ++i) {
            GameObject* item = Panel(content->gameObject(), "Item", 400.0f * i, 0, 400, 200);
            auto* button = item->AddComponent<Button>();
            button->onClick.Subscribe([this, i] { clicked.push_back(i); });
        }
        scroll = view->AddComponent<ScrollView>();
        scroll->content = content;
    }

    // Left edge of the content relative to the viewport's.
    float Offset() const { return content->WorldRect().x; }

    RectTransform* content = nullptr;
    ScrollView* scroll = nullptr;
    std::vector<int> clicked;
};

}  // namespace

TEST_F(UiScrollViewTest, DragMovesTheContentWithThePointer) {
    Input::QueuePointerDown(300, 200);
    Frames(1);
    for (float x : {280.0f, 250.0f, 150.0f}) {
        Input::QueuePointerMove(x, 200);
        Frames(1);
        EXPECT_FLOAT_EQ(Offset(), x - 300) << "pointer at " << x;
    }
    EXPECT_TRUE(scroll->IsDragging());
    EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 150.0f / 800);
    // Dragging past either end holds the content at that end.
    Input::QueuePointerMove(1400, 200);
    Frames(1);
    EXPECT_FLOAT_EQ(Offset(), 0);
    Input::QueuePointerUp(1400, 200);
    Frames(1);
    EXPECT_FALSE(scroll->IsDragging());
}

TEST_F(UiScrollViewTest, TheWheelFlingsTheContentWithinTheSameBoundsAsADrag) {
    auto turn = [](float notches) {
        Input::QueueWheel(200, 200, notches);
        Frames(1);
    };
    // Back at the start: nothing to show on the left, the content stays put.
    turn(-1);
    Frames(120);
    EXPECT_FLOAT_EQ(Offset(), 0);
    EXPECT_EQ(scroll->Velocity(), 0);

    // One notch onwards flings about one notch's distance to the left and comes to rest.
    turn(1);
    EXPECT_LT(scroll->Velocity(), 0);
    Frames(600);
    EXPECT_EQ(scroll->Velocity(), 0);
    EXPECT_NEAR(Offset(), -ScrollView::WHEEL_NOTCH_DISTANCE, 10);

    // Many notches stop dead at the right end, as a fling does.
    turn(10);
    Frames(600);
    EXPECT_FLOAT_EQ(Offset(), -800);
    EXPECT_EQ(scroll->Velocity(), 0);

    // Without inertia a notch moves its distance at once.
    scroll->inertia = ScrollView::Inertia::Off;
    turn(-1);
    EXPECT_FLOAT_EQ(Offset(), -800 + ScrollView::WHEEL_NOTCH_DISTANCE);
}

TEST_F(UiScrollViewTest, ReleaseFlingsOnAndDeceleratesToRest) {
    // 200 px to the left over 10 frames: 1200 px/s at the end of the drag.
    Drag(300, 100, 200, 10);
    const float released = Offset();
    const float speed = scroll->Velocity();
    EXPECT_LT(speed, -600) << "the content flies on to the left";

    // Every frame moves on, less than the one before.
    float previousStep = 1e9f;
    float at = Offset();
    for (int frame = 0; frame < 30; ++frame) {
        Frames(1);
        const float step = at - Offset();
        EXPECT_GT(step, 0) << "frame " << frame;
        EXPECT_LT(step, previousStep) << "frame " << frame;
        previousStep = step;
        at = Offset();
    }
    // The velocity decays by the deceleration rate per second (60 frames = 1 s, 30 done).
    Frames(30);
    EXPECT_NEAR(scroll->Velocity(), speed * std::pow(0.135f, 61.0f / 60), std::abs(speed) * 0.01);

    // The glide covers about v / ln(1 / rate) and then stops for good.
    Frames(600);
    EXPECT_EQ(scroll->Velocity(), 0);
    const float glide = released - Offset();
    EXPECT_NEAR(glide, std::abs(speed) / std::log(1 / 0.135f), std::abs(speed) * 0.03);
    const float rest = Offset();
    Frames(60);
    EXPECT_EQ(Offset(), rest);
}

TEST_F(UiScrollViewTest, FlingStopsDeadAtTheEnd) {
    scroll->SetHorizontalNormalizedPosition(0.9f);
    Drag(300, 150, 200, 5);
    Frames(120);
    EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 1);
    EXPECT_EQ(scroll->Velocity(), 0);
}

TEST_F(UiScrollViewTest, FlingRunsOnScaledTime) {
    Drag(300, 100, 200, 10);
    const float released = Offset();
    Time::SetTimeScale(0);
    Frames(30);
    EXPECT_EQ(Offset(), released);
    Time::SetTimeScale(1);
    Frames(1);
    EXPECT_LT(Offset(), released);
}

TEST_F(UiScrollViewTest, TapOnAnItemClicksItButADragDoesNot) {
    Tap(200, 200);
    EXPECT_EQ(clicked, std::vector<int>{0});

    // A short wobble under the drag threshold is still a tap.
    Input::QueuePointerDown(200, 200);
    Frames(1);
    Input::QueuePointerMove(205, 202);
    Frames(1);
    Input::QueuePointerUp(205, 202);
    Frames(1);
    EXPECT_EQ(clicked, (std::vector<int>{0, 0}));
    EXPECT_FLOAT_EQ(Offset(), 0);

    // A drag that starts on an item scrolls, and the item neither clicks nor stays pressed.
    auto* item = content->gameObject()->Children()[0]->GetComponent<Button>();
    Input::QueuePointerDown(350, 200);
    Frames(1);
    Input::QueuePointerMove(300, 200);
    Frames(1);
    EXPECT_FALSE(item->IsPressed());
    Input::QueuePointerMove(250, 200);
    Input::QueuePointerUp(250, 200);
    Frames(1);
    EXPECT_EQ(clicked.size(), 2u);
    EXPECT_LT(Offset(), -90);
}

TEST_F(UiScrollViewTest, ItemsScrolledOutOfTheViewportCannotBeTapped) {
    scroll->SetHorizontalNormalizedPosition(0.5f);  // items 1 and 2 around x = 0..400
    EXPECT_FLOAT_EQ(Offset(), -400);
    Tap(200, 200);
    EXPECT_EQ(clicked, std::vector<int>{1});
    Tap(500, 200);  // item 2 lies here, but outside the viewport
    EXPECT_EQ(clicked, std::vector<int>{1});
}

TEST_F(UiScrollViewTest, SwitchedOffItDoesNotScroll) {
    scroll->SetEnabled(false);
    Drag(300, 100, 200, 10);
    Frames(30);
    EXPECT_FLOAT_EQ(Offset(), 0);
}

TEST_F(UiScrollViewTest, ContentNarrowerThanTheViewportStays) {
    content->sizeDelta.x = 300;
    Drag(300, 100, 200, 10);
    Frames(30);
    EXPECT_FLOAT_EQ(Offset(), 0);
    EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 0);
}
