/*
 * Draws widget trees into a picture with UiScreenshot::Capture and checks single pixels or the
 * extent of the lit text. The screen is set to 320x240, so layout coordinates and picture pixels
 * are the same. Pixels that nothing paints read as black, which is how the tests recognise hidden,
 * clipped or faded widgets. Tests that draw text are skipped where no font is available.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Fonts.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UiScreenshot.h"
#include "tests/support/UiFixture.h"

using namespace kesto::engine;

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// Lets a failed EXPECT_EQ print the colour values instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// Reads the first three channels and leaves out alpha. It has no range check of its own, so x and
// y must lie inside the picture.
Rgb At(const Texture& picture, int x, int y) {
    const std::uint8_t* p = picture.Pixel(x, y);
    return {p[0], p[1], p[2]};
}

class UiScreenshotTest : public kesto::testing::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Application::SetScreen(320, 240, 96);
    }
    void TearDown() override {
        // Goes before the base TearDown, so that what the screenshots hold is let go while the
        // fixture is still up.
        UiScreenshot::Release();
        UiFixture::TearDown();
    }
};

}  // namespace

TEST_F(UiScreenshotTest, KnownWidgetsHaveTheirColours) {
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    GameObject* panel = Panel(canvasObject, "Panel", 0, 0, 160, 80, red);
    Panel(panel, "Inner", 40, 20, 40, 40, green);  // drawn on top of its parent

    // Every channel is 255, so multiplying by the tint gives the tint itself: yellow comes out as
    // (255, 255, 0).
    auto white = std::make_shared<Texture>(2, 2);
    std::fill(white->pixels.begin(), white->pixels.end(), std::uint8_t{255});
    auto* tinted = Panel(canvasObject, "Tinted", 200, 0, 40, 40, Color{1, 1, 0, 1})->GetComponent<Image>();
    tinted->sprite = Sprite::Whole(white);

    auto* bar = Panel(canvasObject, "Bar", 0, 100, 200, 20, blue)->GetComponent<Image>();
    bar->type = ImageType::Filled;
    // Half of 200 px: the bar is painted from x = 0 to 100, so the samples at 50 and 150 fall on
    // either side of the end.
    bar->fillAmount = 0.5f;

    Panel(canvasObject, "Faded", 250, 0, 40, 40, red)->AddComponent<CanvasGroup>()->alpha = 0;

    GameObject* viewport = Panel(canvasObject, "Viewport", 0, 140, 100, 40, blue);
    viewport->AddComponent<RectMask>();
    // Its offset counts from the viewport, so it spans 50 to 150 while the mask ends at 100: 75
    // shows green and 120 stays black.
    Panel(viewport, "Overhang", 50, 0, 100, 40, green);

    GameObject* otherObject = GameObject::Create("Hidden");
    // With the higher sort order its red cover would lie over every sampled pixel if the canvas
    // were still drawn.
    auto* other = otherObject->AddComponent<Canvas>(10);
    Panel(otherObject, "Cover", 0, 0, 320, 240, red);
    other->SetEnabled(false);

    auto picture = UiScreenshot::Capture();
    ASSERT_TRUE(picture) << picture.Error();
    ASSERT_EQ(picture->width, 320);
    ASSERT_EQ(picture->height, 240);

    struct Case {
        int x, y;
        Rgb expected;
        const char* what;
    };
    const Case cases[] = {
        {10, 10, {255, 0, 0}, "the panel"},
        {60, 40, {0, 255, 0}, "its child on top"},
        {220, 20, {255, 255, 0}, "a white sprite tinted yellow"},
        {50, 110, {0, 0, 255}, "the filled half of the bar"},
        {150, 110, {0, 0, 0}, "the empty half of the bar"},
        {270, 20, {0, 0, 0}, "a fully faded group"},
        {75, 160, {0, 255, 0}, "the child inside the mask"},
        {120, 160, {0, 0, 0}, "the child's part outside the mask"},
        {300, 220, {0, 0, 0}, "nothing: the switched-off canvas draws nothing"},
    };
    for (const Case& c : cases) EXPECT_EQ(At(*picture, c.x, c.y), c.expected) << c.what;
}

TEST_F(UiScreenshotTest, LabelsDrawTextInsideTheirRectangle) {
    if (!Fonts().Available()) GTEST_SKIP() << "no font on this machine";
    auto* label = Box(canvasObject, "Title", 20, 20, 200, 60)->AddComponent<Label>("Hello", 32);
    label->color = Color::White();
    auto picture = UiScreenshot::Capture();
    ASSERT_TRUE(picture) << picture.Error();

    int inside = 0, outside = 0;
    for (int y = 0; y < picture->height; ++y) {
        for (int x = 0; x < picture->width; ++x) {
            // White text has equal channels, so red alone tells the brightness; the threshold
            // leaves out faint, smoothed glyph edges.
            const bool lit = At(*picture, x, y).r > 128;
            const bool within = x >= 20 && x < 220 && y >= 20 && y < 80;
            (within ? inside : outside) += lit ? 1 : 0;
        }
    }
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);
}

namespace {
// The rows and columns that hold lit pixels: the drawn text's bounding box, empty when none.
struct LitBox {
    int left = 0, top = 0, right = -1, bottom = -1;
    // Both edges are inclusive: left 10 and right 12 make a width of 3. Check Empty first, since a
    // box from LitPixels without lit pixels has a negative width.
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
    bool Empty() const { return right < left; }
};

LitBox LitPixels(const Texture& picture) {
    // Starts inside out, so the first lit pixel sets all four edges through min and max. If none
    // is lit, right stays at -1, below left, and the box counts as empty.
    LitBox box{picture.width, picture.height, -1, -1};
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (At(picture, x, y).r <= 128) continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x);
            box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}
}  // namespace

TEST_F(UiScreenshotTest, TextScalesWithItsParentsAndVanishesAtZero) {
    if (!Fonts().Available()) GTEST_SKIP() << "no font on this machine";
    GameObject* panel = Box(canvasObject, "Panel", 0, 0, 320, 240);
    // Like the player's time labels: no wrapping, so the text would otherwise overflow its box.
    auto* time = Box(panel, "Time", 60, 100, 200, 40)->AddComponent<Label>("00:00", 32);
    time->color = Color::White();
    time->wrap = TextWrap::Overflow;

    // The picture is a temporary that lives until the end of this statement; only the box is kept.
    const LitBox full = LitPixels(*UiScreenshot::Capture());
    ASSERT_FALSE(full.Empty());

    // The scale is set on the panel, not on the label, so it has to reach the text through the
    // parent.
    panel->transform.scale = {0.5f, 0.5f, 1};
    const LitBox half = LitPixels(*UiScreenshot::Capture());
    ASSERT_FALSE(half.Empty());
    // Glyph edges fall on whole pixels at either size, so half the size is only met within a few
    // pixels.
    EXPECT_NEAR(half.Height(), full.Height() / 2.0, 3);
    EXPECT_NEAR(half.Width(), full.Width() / 2.0, 4);

    panel->transform.scale = {0, 0, 1};
    EXPECT_TRUE(LitPixels(*UiScreenshot::Capture()).Empty()) << "a panel scaled to zero shows no text";

    // Only the height collapses here; the width keeps its full scale, so a check of x alone would
    // miss it.
    panel->transform.scale = {1, 0, 1};
    EXPECT_TRUE(LitPixels(*UiScreenshot::Capture()).Empty()) << "nor does one squeezed flat on one axis";
}

TEST_F(UiScreenshotTest, WrappedTextWithNoWidthDrawsNothing) {
    if (!Fonts().Available()) GTEST_SKIP() << "no font on this machine";
    // The wrap mode stays at its default, unlike the time label above, and the box is 0 px wide.
    auto* title = Box(canvasObject, "Title", 100, 100, 0, 40)->AddComponent<Label>("Humpty Dumpty", 24);
    title->color = Color::White();
    EXPECT_TRUE(LitPixels(*UiScreenshot::Capture()).Empty());
}
