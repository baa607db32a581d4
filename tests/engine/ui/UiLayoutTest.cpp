/*
 * Places widgets under a canvas and checks where they land, then checks that drawing and pointer
 * hits agree with those places. Anchors, pivots, scales, canvas modes and aspect fitters are set
 * directly on the components, and WorldRect is read straight afterwards, with no layout call in
 * between. The later tests build on those rectangles: EventSystem::Raycast tells which graphic a
 * press reaches, and UiTree::Collect gives the items to draw with their scale and clip. The tests
 * count on a 1280x720 screen until they set another.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UiTree.h"
#include "tests/support/UiFixture.h"

using namespace kesto::engine;

namespace {

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class UiLayoutTest : public kesto::testing::UiFixture {};

// Compares within a thousandth of a pixel, so float rounding in the layout does not fail a test. A
// failure is reported at these lines and not at the caller's, so the label has to tell which case
// it was.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& label) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << label;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << label;
    EXPECT_NEAR(actual.width, expected.width, 1e-3) << label;
    EXPECT_NEAR(actual.height, expected.height, 1e-3) << label;
}

}  // namespace

// The size is the anchors' span of the parent plus sizeDelta. The pivot's place is the point that
// far between the anchors plus the position, and the rectangle lies around it. For the right edge
// column the width is 0 + 30 and the pivot is at x 100 + 400 - 5 = 495, so the left edge is 495 -
// 30 = 465.
TEST_F(UiLayoutTest, RectanglesFollowAnchorsPivotsAndSize) {
    struct Case {
        const char* label;
        // With the anchors apart, sizeDelta is a difference from their span and may be negative:
        // -20 on a 400 wide parent leaves 380, which is 10 px in on both sides of a centred pivot.
        Vec2 anchorMin, anchorMax, pivot, sizeDelta, position;
        Rect expected;  // inside a parent at (100, 50) of 400x200
    };
    const Case cases[] = {
        {"centre point, centre pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 20}, {0, 0}, {280, 140, 40, 20}},
        {"top-left point, top-left pivot, offset", {0, 0}, {0, 0}, {0, 0}, {40, 20}, {10, 5}, {110, 55, 40, 20}},
        {"bottom-right point, bottom-right pivot", {1, 1}, {1, 1}, {1, 1}, {40, 20}, {0, 0}, {460, 230, 40, 20}},
        {"stretched, inset 10", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0}, {110, 60, 380, 180}},
        {"stretched across the top half", {0, 0}, {1, 0.5f}, {0.5f, 0}, {0, 0}, {0, 0}, {100, 50, 400, 100}},
        {"right edge column, pivot right", {1, 0}, {1, 1}, {1, 0.5f}, {30, 0}, {-5, 0}, {465, 50, 30, 200}},
    };
    // The parent lies away from the origin and is not square, so a forgotten parent offset or
    // swapped axes would show in the results.
    GameObject* parent = Box(canvasObject, "Parent", 100, 50, 400, 200);
    for (const Case& c : cases) {
        auto* rect = GameObject::Create(c.label, parent)->AddComponent<RectTransform>();
        rect->anchorMin = c.anchorMin;
        rect->anchorMax = c.anchorMax;
        rect->pivot = c.pivot;
        rect->sizeDelta = c.sizeDelta;
        rect->anchoredPosition = c.position;
        ExpectRect(rect->WorldRect(), c.expected, c.label);
    }
}

TEST_F(UiLayoutTest, ScaleWorksAroundThePivotAndCarriesIntoChildren) {
    GameObject* parent = Box(canvasObject, "Parent", 100, 100, 200, 100);
    auto* parentRect = parent->GetComponent<RectTransform>();
    // The position says where the pivot goes, so both have to change together. With the pivot
    // alone moved to the centre, the rectangle would slide to 0..200 x 50..150.
    parentRect->pivot = {0.5f, 0.5f};
    parentRect->anchoredPosition = {200, 150};  // pivot at (200, 150): rect 100..300 x 100..200
    GameObject* child = Box(parent, "Child", 10, 10, 20, 20);

    ExpectRect(parentRect->WorldRect(), {100, 100, 200, 100}, "unscaled parent");
    ExpectRect(child->GetComponent<RectTransform>()->WorldRect(), {110, 110, 20, 20}, "unscaled child");

    // The pivot at (200, 150) stays put while the size becomes 400x200, so the corner moves to 200
    // - 200 = 0 and 150 - 100 = 50. The child's corner follows at 0 + 10 * 2 = 20 and 50 + 10 * 2
    // = 70.
    parent->transform.scale = {2, 2, 1};
    ExpectRect(parentRect->WorldRect(), {0, 50, 400, 200}, "parent doubled around its centre");
    // The child's offset and size are in the parent's unscaled pixels: both double.
    ExpectRect(child->GetComponent<RectTransform>()->WorldRect(), {20, 70, 40, 40}, "child of the doubled parent");

    // Scales multiply down the tree: 2 * 0.5 = 1 brings the child back to 20x20. Its corner stays
    // at (20, 70), because the child's own scale does not touch its offset in the parent.
    child->transform.scale = {0.5f, 0.5f, 1};  // around its top-left pivot
    ExpectRect(child->GetComponent<RectTransform>()->WorldRect(), {20, 70, 20, 20}, "child scaled back");
}

TEST_F(UiLayoutTest, CanvasIsTheScreenAndFollowsItsSize) {
    auto* rect = canvasObject->GetComponent<RectTransform>();
    rect->sizeDelta = {10, 10};  // ignored: a canvas is the screen
    ExpectRect(rect->WorldRect(), {0, 0, 1280, 720}, "canvas");
    auto* full = GameObject::Create("Full", canvasObject)->AddComponent<RectTransform>();
    full->SetStretched();
    // The screen changes after the child was stretched, so the rectangle read next must come from
    // the new size and not from one remembered earlier.
    Application::SetScreen(800, 600, 96);
    ExpectRect(full->WorldRect(), {0, 0, 800, 600}, "stretched after the screen changed");
}

// The scale is the smaller of width / 1280 and height / 720, and the scaled area is centred. On
// 800x600 those are 0.625 and 0.833, so the canvas is 800x450 and starts at (600 - 450) / 2 = 75.
TEST_F(UiLayoutTest, AScaledCanvasFitsItsReferenceAreaToTheScreenKeepingItsShape) {
    struct Case {
        float width, height;
        CanvasScale mode;
        Rect expected;
        // One number for both axes: a different scale in x and y would distort the reference area.
        float scale;
    };
    const Case cases[] = {
        {1280, 720, CanvasScale::ScaleWithScreenSize, {0, 0, 1280, 720}, 1},
        {640, 360, CanvasScale::ScaleWithScreenSize, {0, 0, 640, 360}, 0.5f},
        {1920, 1080, CanvasScale::ScaleWithScreenSize, {0, 0, 1920, 1080}, 1.5f},
        // Narrower than 16:9: the width decides, bands above and below.
        {800, 600, CanvasScale::ScaleWithScreenSize, {0, 75, 800, 450}, 0.625f},
        // Wider: the height decides, bands left and right.
        {2560, 1080, CanvasScale::ScaleWithScreenSize, {320, 0, 1920, 1080}, 1.5f},
        {800, 600, CanvasScale::ConstantPixelSize, {0, 0, 800, 600}, 1},
        // A screen not known yet leaves the canvas unscaled rather than folded to nothing.
        {0, 0, CanvasScale::ScaleWithScreenSize, {0, 0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        const std::string label =
            std::to_string(static_cast<int>(c.width)) + "x" + std::to_string(static_cast<int>(c.height));
        const auto placement = Canvas::PlacementOn(c.width, c.height, c.mode, {1280, 720});
        ExpectRect(placement.rect, c.expected, label);
        EXPECT_FLOAT_EQ(placement.scale.x, c.scale) << label;
        EXPECT_FLOAT_EQ(placement.scale.y, c.scale) << label;
    }
}

TEST_F(UiLayoutTest, UnderAScaledCanvasWidgetsTextAndHitsScaleTogether) {
    canvas->scaleMode = CanvasScale::ScaleWithScreenSize;
    GameObject* button = Panel(canvasObject, "Button", 100, 100, 200, 100);
    // The label is stretched over the whole button, so it lies on top at every point the button
    // covers.
    auto* label = GameObject::Create("Label", button)->AddComponent<Label>("Baa", 40);
    label->gameObject()->AddComponent<RectTransform>()->SetStretched();
    // Without this the hits below would find the label instead of the button.
    label->raycastTarget = false;
    Application::SetScreen(800, 600, 96);

    // 0.625 of the reference layout, 75 px down for the band above.
    ExpectRect(button->GetComponent<RectTransform>()->WorldRect(), {62.5f, 137.5f, 125, 62.5f}, "button");
    // The text is drawn at the scale the tree hands it.
    const auto items = UiTree::Collect();
    // Looks the label up by its address, since the list holds the button's image as well. The
    // ASSERT after it has to come before the iterator is used.
    const auto drawn =
        std::find_if(items.begin(), items.end(), [&](const UiItem& item) { return item.graphic == label; });
    ASSERT_NE(drawn, items.end());
    // 40 * 0.625 = 25.
    EXPECT_EQ(label->Style(1, drawn->scale).pixelSize, 25);
    // Returns names rather than pointers, so that a failed check prints what was hit. A press that
    // reaches no graphic has to be told apart before the hit is read.
    auto hitAt = [](float x, float y) {
        const auto hit = EventSystem::Raycast(x, y);
        return hit ? hit->graphic->gameObject()->name() : std::string("nothing");
    };
    // The scaled button covers 62.5..187.5 x 137.5..200, so these two points lie just inside
    // opposite corners.
    EXPECT_EQ(hitAt(70, 140), "Button");
    EXPECT_EQ(hitAt(180, 195), "Button");
    // Where the unscaled button would be, past its scaled corner.
    EXPECT_EQ(hitAt(250, 150), "nothing");
}

// FitInParent takes the largest size of the ratio that stays inside the parent, and EnvelopeParent
// the smallest that covers it. The other two modes keep one side as laid out and derive the other.
// All of them stay centred here: ratio 4 fits as 400x100 at y (200 - 100) / 2 = 50, and ratio 1
// envelops as 400x400 at y (200 - 400) / 2 = -100.
TEST_F(UiLayoutTest, AspectRatioFitterModes) {
    struct Case {
        AspectMode mode;
        // Width divided by height; 0 switches the fitting off.
        float ratio;
        Rect expected;  // in a parent at (0, 0) of 400x200, laid out as its centred 100x100
    };
    const Case cases[] = {
        {AspectMode::FitInParent, 1, {100, 0, 200, 200}},
        {AspectMode::FitInParent, 4, {0, 50, 400, 100}},
        {AspectMode::EnvelopeParent, 1, {0, -100, 400, 400}},
        {AspectMode::WidthControlsHeight, 2, {150, 75, 100, 50}},
        {AspectMode::HeightControlsWidth, 2, {100, 50, 200, 100}},
        {AspectMode::FitInParent, 0, {150, 50, 100, 100}},  // no ratio: as laid out
    };
    GameObject* parent = Box(canvasObject, "Parent", 0, 0, 400, 200);
    for (const Case& c : cases) {
        GameObject* object = GameObject::Create("Fitted", parent);
        auto* rect = object->AddComponent<RectTransform>();
        object->AddComponent<AspectRatioFitter>(c.mode, c.ratio);
        ExpectRect(rect->WorldRect(), c.expected, "mode " + std::to_string(static_cast<int>(c.mode)));
    }
}

// What a press at a point goes to, with widgets stacked, hidden, switched off or let through.
TEST_F(UiLayoutTest, HitTestFindsTheTopmostRaycastTarget) {
    // Back lies under most of the points tried below, so a widget that lets the press through
    // shows up as a hit on Back.
    GameObject* back = Panel(canvasObject, "Back", 0, 0, 400, 400);
    GameObject* front = Panel(canvasObject, "Front", 100, 100, 100, 100);
    GameObject* child = Panel(back, "Child", 300, 300, 50, 50);  // a child of Back, drawn after Back
    GameObject* hidden = Panel(canvasObject, "Hidden", 0, 0, 50, 50);
    hidden->SetActive(false);
    GameObject* switchedOff = Panel(canvasObject, "SwitchedOff", 50, 0, 50, 50);
    switchedOff->GetComponent<Image>()->SetEnabled(false);
    GameObject* seeThrough = Panel(canvasObject, "SeeThrough", 100, 0, 50, 50);
    seeThrough->GetComponent<Image>()->raycastTarget = false;
    GameObject* faded = Panel(canvasObject, "Faded", 150, 0, 50, 50);
    faded->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    GameObject* label = Box(canvasObject, "Label", 200, 0, 50, 50);
    label->AddComponent<Label>("Hi");

    // A second canvas, drawn below the first because of its lower sort order.
    GameObject* underObject = GameObject::Create("Under");
    underObject->AddComponent<Canvas>(-1);
    GameObject* under = Panel(underObject, "UnderPanel", 500, 0, 100, 100);
    // And one above everything, switched off.
    GameObject* overObject = GameObject::Create("Over");
    auto* overCanvas = overObject->AddComponent<Canvas>(5);
    // Covers every point tried below, so if a switched-off canvas still took presses, all the
    // cases would fail.
    Panel(overObject, "OverPanel", 0, 0, 1280, 720);
    overCanvas->SetEnabled(false);

    struct Case {
        float x, y;
        // Null where the press should reach nothing.
        GameObject* expected;
        const char* why;
    };
    const Case cases[] = {
        {150, 150, front, "a later sibling is on top"},
        {50, 150, back, "outside the front panel"},
        {320, 320, child, "a child is on top of its parent"},
        {399, 399, back, "the last pixel inside"},
        {400, 400, nullptr, "the right and bottom edges are outside"},
        {25, 25, back, "an inactive widget neither takes the press nor blocks"},
        {75, 25, back, "a switched-off image neither takes nor blocks"},
        {125, 25, back, "not a raycast target: the press falls through"},
        {175, 25, back, "under a canvas group that lets the pointer through"},
        {225, 25, label, "labels are raycast targets"},
        {550, 50, under, "a lower canvas where the upper one has nothing"},
        {800, 500, nullptr, "nothing there (the switched-off canvas takes nothing)"},
    };
    for (const Case& c : cases) {
        auto hit = EventSystem::Raycast(c.x, c.y);
        GameObject* got = hit ? hit->graphic->gameObject() : nullptr;
        EXPECT_EQ(got, c.expected) << c.why << " at " << c.x << "," << c.y << ": got "
                                   << (got ? got->name() : std::string("nothing"));
    }
}

TEST_F(UiLayoutTest, MaskClipsChildrenForThePointer) {
    GameObject* viewport = Panel(canvasObject, "Viewport", 0, 0, 200, 100);
    viewport->AddComponent<RectMask>();
    // Spans 150..250, while the mask ends at 200. The two points below both lie in the panel's own
    // rectangle, so only the mask can tell them apart.
    GameObject* inside = Panel(viewport, "Inside", 150, 0, 100, 100);  // half outside on the right

    auto at = [](float x, float y) {
        auto hit = EventSystem::Raycast(x, y);
        return hit ? hit->graphic->gameObject() : nullptr;
    };
    EXPECT_EQ(at(175, 50), inside);
    EXPECT_EQ(at(225, 50), nullptr) << "the part outside the mask takes nothing";

    // Drawing is clipped by the same rectangle.
    auto items = UiTree::Collect();
    // The viewport's image comes first and its child second; the items are indexed below, so a
    // wrong count has to stop the test here.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FALSE(items[0].clip.has_value()) << "the mask's own image is not clipped";
    ASSERT_TRUE(items[1].clip.has_value());
    // The clip is the mask's whole rectangle, not its overlap with the child, which would start at
    // x 150.
    ExpectRect(*items[1].clip, {0, 0, 200, 100}, "clip of the child");
}
