/*
 * Draws into an off-screen software renderer, mostly 320 by 180 pixels, and checks the result by
 * reading the pixels back. The fixture opens a frame on a black background; a test then draws and
 * calls Frame() for a copy, which it may do several times within one frame. Colours are compared
 * through Near with a small tolerance, while InkBounds finds the extent of what was drawn. Tests
 * on errors record the trace and count its lines. Tests on uploads and scaled copies read the
 * renderer's counters, where entries no longer needed go away at a later BeginFrame.
 */
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Trace.h"
#include "engine/render/Screenshot.h"
#include "tests/support/TestVideoFrames.h"

using namespace kesto::engine;

namespace {
// Pixels run from 0 to 319 across and 0 to 179 down, and the probes in the fixture's tests rely on
// that.
constexpr PixelSize TARGET{320, 180};
const Color BACKGROUND{0, 0, 0, 1};
const Color RED{1, 0, 0, 1};
const Color GREEN{0, 1, 0, 1};
const Color BLUE{0, 0, 1, 1};

using Rgba = std::array<int, 4>;

Rgba At(const Texture& frame, int x, int y) {
    const std::uint8_t* p = frame.Pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// Goes through Color::ToByte so that expected values are rounded in the same way wherever a test
// needs bytes.
Rgba Bytes(Color c) { return {Color::ToByte(c.r), Color::ToByte(c.g), Color::ToByte(c.b), Color::ToByte(c.a)}; }

// Blending rounds differently from one SDL path to another; a step or two is no fault.
::testing::AssertionResult Near(const Texture& frame, int x, int y, Color expected) {
    const Rgba actual = At(frame, x, y);
    const Rgba wanted = Bytes(expected);
    for (int i = 0; i < 4; ++i) {
        // The tolerance holds for each channel on its own, alpha included: for a wanted 128,
        // values from 126 to 130 pass.
        if (std::abs(actual[i] - wanted[i]) > 2) {
            return ::testing::AssertionFailure()
                   << "pixel (" << x << ", " << y << ") is " << actual[0] << "," << actual[1] << "," << actual[2] << ","
                   << actual[3] << " instead of " << wanted[0] << "," << wanted[1] << "," << wanted[2] << ","
                   << wanted[3];
        }
    }
    return ::testing::AssertionSuccess();
}

// Fills all four channels, so a colour with alpha below 1 gives a translucent picture.
TexturePtr Solid(int width, int height, Color color) {
    auto texture = std::make_shared<Texture>(width, height);
    const Rgba bytes = Bytes(color);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int i = 0; i < 4; ++i) texture->Pixel(x, y)[i] = static_cast<std::uint8_t>(bytes[i]);
    return texture;
}

// A 2x2 picture with a different colour in each quadrant, to see which part of an image lands
// where: red top left, green top right, blue bottom left, white bottom right.
TexturePtr Quadrants() {
    auto texture = std::make_shared<Texture>(2, 2);
    const Color colors[4] = {RED, GREEN, BLUE, Color::White()};
    for (int i = 0; i < 4; ++i) {
        const Rgba bytes = Bytes(colors[i]);
        // The index runs row by row: i = 2 gives x = 0 and y = 1, the bottom left.
        for (int c = 0; c < 4; ++c) texture->Pixel(i % 2, i / 2)[c] = static_cast<std::uint8_t>(bytes[c]);
    }
    return texture;
}

// Created on first use and kept until the process ends, so fonts are looked up once and text
// pictures stay cached from one test to the next.
std::shared_ptr<Fonts> SharedFonts() {
    static std::shared_ptr<Fonts> fonts = std::make_shared<Fonts>();
    return fonts;
}

// The bounding box of pixels that differ from the background, over the whole frame.
std::optional<Rect> InkBounds(const Texture& frame, Color background) {
    const Rgba empty = Bytes(background);
    // The box starts inside out, so the first differing pixel sets all four sides. A right side
    // still at -1 means that no pixel differed.
    int left = frame.width, top = frame.height, right = -1, bottom = -1;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            // This comparison is exact, without the tolerance of Near: a faint soft edge of a
            // letter counts as ink.
            if (At(frame, x, y) == empty) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return std::nullopt;
    // Left and right are both inked columns, so the size needs one more: ink in column 5 alone is
    // 1 wide, and Right() is then 6, the first column outside.
    return Rect{float(left), float(top), float(right - left + 1), float(bottom - top + 1)};
}

class RendererTest : public ::testing::Test {
protected:
    // A failed assertion here makes GoogleTest skip the test body, so tests can use the renderer
    // without checking it. The frame is already open when a test begins.
    void SetUp() override {
        renderer = Renderer::CreateSoftware(TARGET, SharedFonts());
        ASSERT_TRUE(renderer);
        renderer->BeginFrame(BACKGROUND);
    }

    // Returns a copy that later drawing does not change. GoogleTest's ASSERT macros work only in
    // functions returning void, so a failed read is recorded with EXPECT and an empty texture is
    // handed back.
    Texture Frame() {
        auto frame = renderer->ReadPixels();
        EXPECT_TRUE(frame);
        return frame ? *frame : Texture();
    }

    std::unique_ptr<Renderer> renderer;
};

// Restores an environment variable when the test ends.
class ScopedUnset {
public:
    // The value is copied before the variable is removed, because the pointer from getenv need not
    // stay valid after the environment changes.
    explicit ScopedUnset(const char* name) : name_(name) {
        if (const char* value = std::getenv(name)) saved_ = value;
        unsetenv(name);
    }
    // A variable that was not set before has nothing saved and is left alone. One that was set to
    // an empty string is saved and set again.
    ~ScopedUnset() {
        if (saved_) setenv(name_, saved_->c_str(), 1);
    }

private:
    // Only the pointer is kept, so the name has to outlive this object; string literals do.
    const char* name_;
    std::optional<std::string> saved_;
};

// The test name and the process id keep tests and parallel runs out of each other's folders. The
// caller removes the folder when done.
std::filesystem::path TempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto folder = std::filesystem::temp_directory_path() /
                  ("kesto-" + std::string(info->name()) + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}
}  // namespace

TEST(SoftwareRenderer, DrawsWithoutAnyDisplayAndNeverStartsVideo) {
    ScopedUnset display("DISPLAY");
    ScopedUnset wayland("WAYLAND_DISPLAY");
    // Compared with the state before and not with zero, so the check holds whatever ran earlier in
    // the same process.
    const Uint32 videoBefore = SDL_WasInit(SDL_INIT_VIDEO);

    auto renderer = Renderer::CreateSoftware(TARGET, SharedFonts());
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->OutputSize(), TARGET);
    renderer->BeginFrame(BLUE);
    renderer->FillRect({0, 0, 10, 10}, RED);
    renderer->DrawText("Hi", {20, 20, 100, 40}, TextStyle{});
    renderer->EndFrame();
    const auto frame = renderer->ReadPixels();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(Near(*frame, 5, 5, RED));
    // Far from both the rectangle and the text, so this shows the colour the frame was cleared to.
    EXPECT_TRUE(Near(*frame, 300, 170, BLUE));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), videoBefore);
}

TEST(SoftwareRenderer, RefusesASizeWithoutPixels) {
    // One side of zero or below is enough for a null result, even when the other side is valid.
    EXPECT_FALSE(Renderer::CreateSoftware({0, 180}));
    EXPECT_FALSE(Renderer::CreateSoftware({320, -1}));
}

TEST_F(RendererTest, AMeasuredFrameDrawsNothingAndItsSignatureChangesWithWhatWouldBeDrawn) {
    auto texture = std::make_shared<Texture>(4, 4);
    // Issues the same calls in the same order each time, so only the colour, the place and the
    // texture's version can make two signatures differ.
    const auto measure = [&](Color color, Rect place) {
        renderer->BeginMeasure();
        renderer->FillRect({10, 10, 50, 50}, color);
        renderer->PushClip({0, 0, 100, 100});
        renderer->DrawTexture(texture, place);
        renderer->PopClip();
        renderer->DrawText("Baa", {0, 100, 200, 40}, TextStyle{});
        return renderer->EndMeasure();
    };
    const auto first = measure(Color{1, 0, 0, 1}, {20, 20, 8, 8});
    // Equal calls must give equal signatures; without this, the inequalities below would also hold
    // for a value that changes on every call.
    EXPECT_EQ(measure(Color{1, 0, 0, 1}, {20, 20, 8, 8}), first);
    EXPECT_NE(measure(Color{0, 1, 0, 1}, {20, 20, 8, 8}), first);
    // A shift of a single pixel is enough to count as a change.
    EXPECT_NE(measure(Color{1, 0, 0, 1}, {21, 20, 8, 8}), first);
    // New pixels in the same picture count as a change.
    texture->Touch();
    EXPECT_NE(measure(Color{1, 0, 0, 1}, {20, 20, 8, 8}), first);
    // Nothing reached the target.
    const Texture frame = Frame();
    // This pixel lies inside the measured fill, which covers 10 to 59, but still has the
    // background that SetUp cleared the target to.
    EXPECT_EQ(frame.Pixel(30, 30)[0], Color::ToByte(BACKGROUND.r));
    EXPECT_EQ(frame.Pixel(30, 30)[1], Color::ToByte(BACKGROUND.g));
}

TEST_F(RendererTest, FillsRectanglesAndBlendsByAlpha) {
    renderer->FillRect({10, 10, 50, 50}, RED);
    // Covers pixels 30 to 79. Over red, half of white gives (1, 0.5, 0.5); over black it gives an
    // even grey of 0.5.
    renderer->FillRect({30, 30, 50, 50}, Color{1, 1, 1, 0.5f});
    const Texture frame = Frame();
    EXPECT_TRUE(Near(frame, 10, 10, RED));
    EXPECT_TRUE(Near(frame, 29, 29, RED));
    EXPECT_TRUE(Near(frame, 40, 40, Color{1, 0.5f, 0.5f, 1}));
    EXPECT_TRUE(Near(frame, 70, 70, Color{0.5f, 0.5f, 0.5f, 1}));
    // Rectangles include their first pixel and exclude their end: 30 + 50 = 80, so 79 is the last
    // one drawn and 80 is background.
    EXPECT_TRUE(Near(frame, 79, 79, Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_TRUE(Near(frame, 80, 80, BACKGROUND));
    EXPECT_TRUE(Near(frame, 9, 9, BACKGROUND));
}

TEST_F(RendererTest, ClearsEveryPixelAtTheStartOfAFrame) {
    renderer->FillRect({0, 0, 320, 180}, RED);
    // A second BeginFrame has to wipe the red fill completely, which the two opposite corners
    // show.
    renderer->BeginFrame(GREEN);
    const Texture frame = Frame();
    EXPECT_TRUE(Near(frame, 0, 0, GREEN));
    EXPECT_TRUE(Near(frame, 319, 179, GREEN));
}

TEST_F(RendererTest, TintsSpritesAndDrawsOnlyTheirRegion) {
    const TexturePtr white = Solid(8, 8, Color::White());
    // The tint multiplies the picture, so white turns into the tint itself.
    renderer->DrawTexture(white, {0, 0, 40, 40}, RED);
    renderer->FillRect({100, 0, 40, 40}, BLUE);
    // The tint's alpha blends as well: half red over blue gives (0.5, 0, 0.5).
    renderer->DrawTexture(white, {100, 0, 40, 40}, Color{1, 0, 0, 0.5f});

    // The region is given in texels of the picture. With y still 0 from Whole, x = 1 and a size of
    // 1 by 1 select the green quadrant alone.
    Sprite topRight = Sprite::Whole(Quadrants());
    topRight.x = 1;
    topRight.width = 1;
    topRight.height = 1;
    renderer->DrawSprite(topRight, {200, 0, 40, 40});

    const Texture frame = Frame();
    EXPECT_TRUE(Near(frame, 20, 20, RED));
    EXPECT_TRUE(Near(frame, 120, 20, Color{0.5f, 0, 0.5f, 1}));
    // Probed close to two opposite corners, where colour from the neighbouring texels would show
    // first if scaling read beyond the region.
    EXPECT_TRUE(Near(frame, 202, 2, GREEN));
    EXPECT_TRUE(Near(frame, 237, 37, GREEN));
    EXPECT_TRUE(Near(frame, 241, 20, BACKGROUND));
}

TEST_F(RendererTest, RadialFillCoversQuadrantsClockwiseFromTheTop) {
    // A wide rectangle: a quarter turn is still exactly one quadrant of the image.
    const Rect area{40, 20, 160, 120};
    // Turns fractions of the area into a pixel: (0.75, 0.25) gives x = 40 + 120 = 160 and y = 20 +
    // 30 = 50, the middle of the top right quadrant.
    auto probe = [&](float u, float v) {
        return std::pair{int(area.x + u * area.width), int(area.y + v * area.height)};
    };
    const std::pair<int, int> topRight = probe(0.75f, 0.25f), bottomRight = probe(0.75f, 0.75f),
                              bottomLeft = probe(0.25f, 0.75f), topLeft = probe(0.25f, 0.25f);
    struct Case {
        float amount;
        bool topRight, bottomRight, bottomLeft, topLeft;
    };
    // Amounts outside 0 to 1 act like the nearest end: 1.5 fills everything and -0.3 fills
    // nothing.
    const Case cases[] = {
        {0.0f, false, false, false, false},  {0.25f, true, false, false, false}, {0.5f, true, true, false, false},
        {0.75f, true, true, true, false},    {1.0f, true, true, true, true},     {1.5f, true, true, true, true},
        {-0.3f, false, false, false, false},
    };
    const TexturePtr white = Solid(4, 4, Color::White());
    for (const Case& c : cases) {
        SCOPED_TRACE("amount " + std::to_string(c.amount));
        // Each case needs a cleared frame, or the white of the case before would still be there.
        renderer->BeginFrame(BACKGROUND);
        renderer->DrawFilledSprite(Sprite::Whole(white), area, FillMethod::Radial360, c.amount);
        const Texture frame = Frame();
        auto expect = [&](std::pair<int, int> at, bool covered) {
            EXPECT_TRUE(Near(frame, at.first, at.second, covered ? Color::White() : BACKGROUND))
                << "at " << at.first << "," << at.second;
        };
        expect(topRight, c.topRight);
        expect(bottomRight, c.bottomRight);
        expect(bottomLeft, c.bottomLeft);
        expect(topLeft, c.topLeft);
        // Two pixels left of the area: even a full turn must not reach outside the rectangle.
        EXPECT_TRUE(Near(frame, int(area.x) - 2, int(area.y) + 10, BACKGROUND));
    }

    // Within the first quadrant: an eighth of a turn reaches the corner, not beyond.
    renderer->BeginFrame(BACKGROUND);
    renderer->DrawFilledSprite(Sprite::Whole(white), area, FillMethod::Radial360, 0.125f);
    const Texture frame = Frame();
    // Measured from the centre in fractions of the area, the first point is 0.1 right and 0.4 up,
    // about 14 degrees from the top and inside the 45 that an eighth covers. The second is 0.4
    // right and 0.1 up, about 76 degrees, and stays empty.
    const auto nearTop = probe(0.6f, 0.1f), nearRight = probe(0.9f, 0.4f);
    EXPECT_TRUE(Near(frame, nearTop.first, nearTop.second, Color::White()));
    EXPECT_TRUE(Near(frame, nearRight.first, nearRight.second, BACKGROUND));
}

TEST_F(RendererTest, FilledImagesKeepTheirPicturesInPlace) {
    const Sprite quadrants = Sprite::Whole(Quadrants());
    renderer->DrawFilledSprite(quadrants, {0, 0, 100, 100}, FillMethod::Radial360, 1.0f);
    // Half of 100 pixels is covered, from 150 to 199, and has to show the left half of the
    // picture: red above blue.
    renderer->DrawFilledSprite(quadrants, {150, 0, 100, 100}, FillMethod::Horizontal, 0.5f);
    const Texture frame = Frame();
    EXPECT_TRUE(Near(frame, 25, 25, RED));
    EXPECT_TRUE(Near(frame, 75, 25, GREEN));
    EXPECT_TRUE(Near(frame, 25, 75, BLUE));
    EXPECT_TRUE(Near(frame, 75, 75, Color::White()));
    // The bar shows the left half of the picture where it was, not the whole picture squeezed.
    EXPECT_TRUE(Near(frame, 190, 25, RED));
    // Pixel 190 is in the right half of the covered part, so a squeezed picture would show white
    // here and green above.
    EXPECT_TRUE(Near(frame, 190, 75, BLUE));
    EXPECT_TRUE(Near(frame, 210, 25, BACKGROUND));
}

TEST_F(RendererTest, HorizontalFillCoversTheLeftPartAndTints) {
    const TexturePtr white = Solid(4, 4, Color::White());
    // Half of 200 ends at pixel 100. The probes at 97 and 103 stay a few pixels off that edge,
    // where rounding could go either way.
    renderer->DrawFilledSprite(Sprite::Whole(white), {0, 0, 200, 20}, FillMethod::Horizontal, 0.5f, GREEN);
    renderer->DrawFilledSprite(Sprite::Whole(white), {0, 50, 200, 20}, FillMethod::Horizontal, 0.0f, GREEN);
    const Texture frame = Frame();
    EXPECT_TRUE(Near(frame, 2, 10, GREEN));
    EXPECT_TRUE(Near(frame, 97, 10, GREEN));
    EXPECT_TRUE(Near(frame, 103, 10, BACKGROUND));
    EXPECT_TRUE(Near(frame, 190, 10, BACKGROUND));
    // The bar with amount 0 would lie at y 50 to 69, so an ink box ending above 25 means it drew
    // nothing.
    EXPECT_FALSE(InkBounds(frame, BACKGROUND)->Bottom() > 25);
}

TEST_F(RendererTest, TextInksInsideItsRectangleOnly) {
    renderer->BeginFrame(Color::White());
    const Rect area{20, 30, 200, 60};
    renderer->DrawText("Hello, friends!", area, TextStyle{.pixelSize = 24, .color = Color::Black()});
    const auto ink = InkBounds(Frame(), Color::White());
    ASSERT_TRUE(ink);
    EXPECT_GE(ink->x, area.x);
    EXPECT_GE(ink->y, area.y);
    EXPECT_LE(ink->Right(), area.Right());
    EXPECT_LE(ink->Bottom(), area.Bottom());
    // Guards against passing the bounds above with only a letter or two drawn.
    EXPECT_GT(ink->width, 100);
}

TEST_F(RendererTest, TextTakesItsColour) {
    renderer->BeginFrame(Color::White());
    renderer->DrawText("IIII", {10, 10, 200, 60}, TextStyle{.pixelSize = 40, .weight = FontWeight::Bold, .color = RED});
    const Texture frame = Frame();
    const auto ink = InkBounds(frame, Color::White());
    ASSERT_TRUE(ink);
    // The middle of a bold stem is fully covered and shows the colour itself.
    bool foundPureRed = false;
    // Walks along the middle row of the ink until one pixel matches. Soft letter edges mix red
    // with white, so no fixed pixel can be expected to show the pure colour.
    for (int x = int(ink->x); x < int(ink->Right()) && !foundPureRed; ++x) {
        foundPureRed = Near(frame, x, int(ink->y + ink->height / 2), RED);
    }
    EXPECT_TRUE(foundPureRed);
}

TEST_F(RendererTest, TextIsAlignedInItsRectangle) {
    const Rect area{20, 20, 280, 140};
    struct Case {
        HorizontalAlign horizontal;
        VerticalAlign vertical;
        float expectedCentreU, expectedCentreV;  // where the ink's centre lies, 0..1 of the area
    };
    const Case cases[] = {
        {HorizontalAlign::Left, VerticalAlign::Top, 0.1f, 0.1f},
        {HorizontalAlign::Center, VerticalAlign::Middle, 0.5f, 0.5f},
        {HorizontalAlign::Right, VerticalAlign::Bottom, 0.9f, 0.9f},
        {HorizontalAlign::Center, VerticalAlign::Top, 0.5f, 0.1f},
        {HorizontalAlign::Right, VerticalAlign::Middle, 0.9f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.horizontal)) + "/" + std::to_string(int(c.vertical)));
        renderer->BeginFrame(Color::White());
        renderer->DrawText("Moon", area,
                           TextStyle{.pixelSize = 20, .horizontal = c.horizontal, .vertical = c.vertical});
        const auto ink = InkBounds(Frame(), Color::White());
        ASSERT_TRUE(ink);
        // The ink's centre as a fraction of the area: a centre at x = 160 gives (160 - 20) / 280 =
        // 0.5.
        const float u = (ink->x + ink->width / 2 - area.x) / area.width;
        const float v = (ink->y + ink->height / 2 - area.y) / area.height;
        // A tolerance of 0.1 is 28 pixels across and 14 down. That leaves room for the size of the
        // word and the blank space around its letters, yet still tells the alignments apart.
        EXPECT_NEAR(u, c.expectedCentreU, 0.1f);
        EXPECT_NEAR(v, c.expectedCentreV, 0.1f);
    }
}

TEST_F(RendererTest, TextWrapsToTheRectangleWidth) {
    renderer->BeginFrame(Color::White());
    const Rect area{10, 10, 120, 160};
    renderer->DrawText("Humpty Dumpty sat on a wall, Humpty Dumpty had a great fall.", area,
                       TextStyle{.pixelSize = 16});
    const auto ink = InkBounds(Frame(), Color::White());
    ASSERT_TRUE(ink);
    EXPECT_LE(ink->Right(), area.Right());
    // More than 48 pixels of ink cannot come from one or two lines at this size, so the text was
    // really broken into several.
    EXPECT_GT(ink->height, 3 * 16);
}

TEST(SoftwareRenderer, DrawsNoTextWithoutAFont) {
    // Missing fonts are no reason to refuse a renderer: it is created as usual, and drawing text
    // simply leaves the frame as it was.
    auto renderer = Renderer::CreateSoftware({100, 50}, std::make_shared<Fonts>(Fonts::FontFiles{}));
    ASSERT_TRUE(renderer);
    renderer->BeginFrame(Color::White());
    renderer->DrawText("Hello", {0, 0, 100, 50}, TextStyle{});
    const auto frame = renderer->ReadPixels();
    ASSERT_TRUE(frame);
    EXPECT_FALSE(InkBounds(*frame, Color::White()));
}

TEST_F(RendererTest, ClipsToTheIntersectionOfPushedRectangles) {
    renderer->PushClip({50, 50, 100, 50});
    renderer->FillRect({0, 0, 320, 180}, RED);
    // Only the part shared with the clip below counts: x 100 to 149 and y 50 to 99, so the green
    // fill covers the right half of the red one.
    renderer->PushClip({100, 0, 200, 180});
    renderer->FillRect({0, 0, 320, 180}, GREEN);
    // Disjoint from the clip below: nothing at all may be drawn, although SDL reads an empty clip
    // rectangle as no clipping.
    renderer->PushClip({200, 120, 50, 50});
    renderer->FillRect({0, 0, 320, 180}, BLUE);
    renderer->DrawTexture(Solid(2, 2, BLUE), {0, 0, 320, 180});
    renderer->DrawText("Clipped", {0, 0, 320, 180}, TextStyle{.color = BLUE});
    renderer->PopClip();
    renderer->PopClip();
    // After two pops the first clip applies again, so this fill from 0 to 59 shows only at x 50 to
    // 59 and y 50 to 99.
    renderer->FillRect({0, 0, 60, 180}, Color::White());
    renderer->PopClip();
    // With the last clip gone the whole target can be drawn on again, including this corner that
    // lay outside all three clips.
    renderer->FillRect({0, 170, 10, 10}, Color::White());

    const Texture frame = Frame();
    EXPECT_TRUE(Near(frame, 55, 55, Color::White()));
    EXPECT_TRUE(Near(frame, 70, 55, RED));
    EXPECT_TRUE(Near(frame, 120, 75, GREEN));
    EXPECT_TRUE(Near(frame, 149, 99, GREEN));
    EXPECT_TRUE(Near(frame, 150, 75, BACKGROUND));
    EXPECT_TRUE(Near(frame, 55, 40, BACKGROUND));
    // Inside the third rectangle but outside those below it: blue here would mean a pushed clip
    // replaces the others instead of narrowing them.
    EXPECT_TRUE(Near(frame, 210, 130, BACKGROUND));
    EXPECT_TRUE(Near(frame, 5, 175, Color::White()));
}

TEST_F(RendererTest, UnbalancedClipsAreReportedAndDoNotOutliveTheFrame) {
    Trace::StartRecording();
    Trace::ClearRecorded();
    // The first error: there is no clip to pop.
    renderer->PopClip();
    renderer->PushClip({0, 0, 10, 10});
    // The second error: a clip is still pushed when a new frame begins. It is reported and
    // dropped, so the red fill reaches far beyond its 10 by 10 pixels.
    renderer->BeginFrame(BACKGROUND);
    renderer->FillRect({0, 0, 320, 180}, RED);
    EXPECT_TRUE(Near(Frame(), 100, 100, RED));
    EXPECT_EQ(Trace::Find("log", {{"level", "error"}}).size(), 2u);
    Trace::StopRecording();
}

TEST_F(RendererTest, UploadsAgainOnlyAfterTouchAndForgetsFreedTextures) {
    TexturePtr texture = Solid(4, 4, RED);
    renderer->DrawTexture(texture, {0, 0, 20, 20});
    EXPECT_TRUE(Near(Frame(), 10, 10, RED));

    // New pixels without Touch: the upload is still the old one.
    *texture = *Solid(4, 4, GREEN);
    // The assignment replaces the whole texture, so the version is put back to the one already
    // uploaded. The renderer goes by the version and not by the pixels, and keeps drawing red.
    texture->version = 0;
    renderer->DrawTexture(texture, {0, 0, 20, 20});
    EXPECT_TRUE(Near(Frame(), 10, 10, RED));

    texture->Touch();
    renderer->DrawTexture(texture, {0, 0, 20, 20});
    EXPECT_TRUE(Near(Frame(), 10, 10, GREEN));

    // A touched texture of another size is uploaded afresh, not squeezed into the old upload.
    *texture = *Quadrants();
    // Any version other than the uploaded one serves here. The picture has also shrunk from 4 by 4
    // to 2 by 2, so the old upload cannot be refilled.
    texture->version = 7;
    renderer->DrawTexture(texture, {0, 0, 20, 20});
    const Texture frame = Frame();
    EXPECT_TRUE(Near(frame, 2, 2, RED));
    EXPECT_TRUE(Near(frame, 17, 17, Color::White()));

    // Uploads belong to the texture object: three different contents in the same object have left
    // one entry.
    EXPECT_EQ(renderer->UploadedTextureCount(), 1u);
    texture.reset();
    // Dropping the last reference does not remove the upload by itself. The next BeginFrame finds
    // that the picture is gone and releases it.
    renderer->BeginFrame(BACKGROUND);
    EXPECT_EQ(renderer->UploadedTextureCount(), 0u);
}

TEST_F(RendererTest, DrawsVideoFramesByTheirOwnColourStandard) {
    const Color expected{0x33 / 255.0f, 0x66 / 255.0f, 0xCC / 255.0f, 1};
    // Each sample encodes the same colour with its own value, colour space and range. Decoding one
    // by the wrong standard would shift the result away from the expected colour.
    for (const auto& sample : kesto::testing::TestVideoFrames::Samples3366CC()) {
        auto picture = std::make_shared<Texture>(16, 16);
        picture->video = kesto::testing::TestVideoFrames::Shared(16, 16, sample.value, sample.space, sample.range);
        renderer->BeginFrame(BACKGROUND);
        renderer->DrawTexture(picture, {0, 0, 40, 40});
        EXPECT_TRUE(Near(Frame(), 20, 20, expected)) << sample.name;
    }
}

TEST_F(RendererTest, AVideoPictureShowsEachNewFrameWhicheverFormItComesIn) {
    auto picture = Solid(16, 16, RED);
    renderer->DrawTexture(picture, {0, 0, 40, 40});
    EXPECT_TRUE(Near(Frame(), 20, 20, RED));

    const auto& sample = kesto::testing::TestVideoFrames::Samples3366CC().front();
    picture->video = kesto::testing::TestVideoFrames::Shared(16, 16, sample.value, sample.space, sample.range);
    // The renderer notices a new video frame by the version, just as it does new pixels, so
    // whoever swaps the frame has to call Touch.
    picture->Touch();
    renderer->DrawTexture(picture, {0, 0, 40, 40});
    const Color decoded{0x33 / 255.0f, 0x66 / 255.0f, 0xCC / 255.0f, 1};
    EXPECT_TRUE(Near(Frame(), 20, 20, decoded));

    // Faded, the picture is blended with what lies below; whole, it covers it.
    renderer->BeginFrame(BACKGROUND);
    renderer->FillRect({0, 0, 40, 40}, RED);
    renderer->DrawTexture(picture, {0, 0, 40, 40}, Color{1, 1, 1, 0.5f});
    // The mean of red and the decoded colour: in bytes (255 + 51) / 2 = 153, 102 / 2 = 51 and 204
    // / 2 = 102.
    const Color halfway{(1 + 0x33 / 255.0f) / 2, 0x66 / 255.0f / 2, 0xCC / 255.0f / 2, 1};
    EXPECT_TRUE(Near(Frame(), 20, 20, halfway));

    // Back to RGBA (a picture the decoder converted itself).
    picture->video.reset();
    *picture = *Solid(16, 16, GREEN);
    // The assignment may bring back a version seen before, so a new one is set by hand to force
    // the upload.
    picture->version = 9;
    renderer->DrawTexture(picture, {0, 0, 40, 40});
    EXPECT_TRUE(Near(Frame(), 20, 20, GREEN));
    // Changing between RGBA and video forms must replace the upload and not leave the earlier form
    // behind.
    EXPECT_EQ(renderer->UploadedTextureCount(), 1u);
}

TEST_F(RendererTest, IgnoresTexturesItCannotDraw) {
    Trace::StartRecording();
    Trace::ClearRecorded();
    auto broken = std::make_shared<Texture>(4, 4);
    // A 4 by 4 picture needs 4 * 4 * 4 = 64 bytes; with only 10, reading it by its stated size
    // would run past the end.
    broken->pixels.resize(10);
    renderer->DrawTexture(broken, {0, 0, 20, 20});
    renderer->DrawTexture(nullptr, {0, 0, 20, 20});
    renderer->DrawTexture(std::make_shared<Texture>(), {0, 0, 20, 20});
    EXPECT_FALSE(InkBounds(Frame(), BACKGROUND));
    // The three ignored draws together log one line, so not each of them is treated as an error.
    EXPECT_EQ(Trace::Find("log", {{"level", "error"}}).size(), 1u);
    Trace::StopRecording();
}

TEST_F(RendererTest, ScreenshotRoundTripsThroughPng) {
    // A transparent background brings alpha into the comparison: the frame then holds clear,
    // translucent and solid pixels, and all of them must come back unchanged.
    renderer->BeginFrame(Color::Transparent());
    renderer->FillRect({0, 0, 100, 100}, RED);
    renderer->FillRect({50, 50, 100, 100}, Color{0, 0, 1, 0.5f});
    renderer->DrawText("Snap", {160, 20, 150, 60}, TextStyle{.pixelSize = 30, .color = GREEN});
    const Texture frame = Frame();

    const auto folder = TempFolder();
    const auto file = folder / "shot.png";
    const auto saved = Screenshot::SavePng(frame, file);
    ASSERT_TRUE(saved) << saved.Error();

    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_TRUE(loaded) << IMG_GetError();
    // The loader may pick another pixel format for the file. RGBA32 means the bytes R, G, B, A in
    // memory on any machine, the order the texture uses.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_TRUE(rgba);
    ASSERT_EQ(rgba->w, frame.width);
    ASSERT_EQ(rgba->h, frame.height);
    int differing = 0;
    for (int y = 0; y < rgba->h; ++y) {
        // Rows of an SDL surface may be padded, so each one is found through the pitch and only
        // its w * 4 bytes of pixels are compared.
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        // Counts rows and not pixels: a row with a single wrong byte adds 1.
        differing += !std::equal(row, row + static_cast<std::ptrdiff_t>(rgba->w) * 4, frame.Pixel(0, y));
    }
    SDL_FreeSurface(rgba);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(At(frame, 200, 170)[3], 0);  // transparency survives as well
    std::filesystem::remove_all(folder);
}

TEST(Screenshot, ReportsWhatItCannotWrite) {
    Trace::StartRecording();
    Trace::ClearRecorded();
    const auto folder = TempFolder();
    // The parent folder does not exist and is not created by saving, so the caller gets an error
    // text.
    EXPECT_NE(Screenshot::SavePng(Texture(4, 4), folder / "missing-folder" / "shot.png").Error(), "");
    EXPECT_EQ(Screenshot::SavePng(Texture(), folder / "empty.png").Error(),
              "Screenshot: nothing to write to " + (folder / "empty.png").string());
    // An empty picture is refused without leaving an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "empty.png"));
    // The reason goes to the caller, which decides where it belongs.
    EXPECT_TRUE(Trace::Find("log").empty());
    Trace::StopRecording();
    std::filesystem::remove_all(folder);
}

// A picture stored turned fills its rectangle turned: its stored top left corner lands where
// the turn puts it, mirrored ones included.
TEST_F(RendererTest, ATurnedPictureIsDrawnTurnedIntoItsRectangle) {
    struct Case {
        VideoOrientation turn;
        float cornerX, cornerY;  // the shown corner the stored top left lands in, as 0 or 1
    };
    // Turns are clockwise, and mirroring comes before turning. For one turn mirrored, the stored
    // top left first moves to the top right and the quarter turn then takes it to the bottom
    // right, (1, 1).
    const Case cases[] = {
        {{0, false}, 0, 0}, {{1, false}, 1, 0}, {{2, false}, 1, 1}, {{3, false}, 0, 1},
        {{0, true}, 1, 0},  {{1, true}, 1, 1},  {{2, true}, 0, 1},  {{3, true}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.turn.quarterTurns) + (c.turn.mirrored ? " mirrored" : ""));
        renderer->BeginFrame(BACKGROUND);
        // 4 x 2 stored, blue with a red top left quarter.
        auto picture = std::make_shared<Texture>(4, 2);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 4; ++x) {
                std::uint8_t* pixel = picture->Pixel(x, y);
                const bool red = x < 2 && y < 1;
                // Green is not written, so the expected colours rely on a new texture starting out
                // with zeros.
                pixel[0] = red ? 255 : 0;
                pixel[2] = red ? 0 : 255;
                pixel[3] = 255;
            }
        }
        picture->orientation = c.turn;
        // An odd number of quarter turns shows the 4 by 2 picture as 2 by 4, so the rectangle
        // becomes 40 by 80 and the picture is not distorted.
        const float width = c.turn.SwapsSides() ? 40 : 80;
        const float height = c.turn.SwapsSides() ? 80 : 40;
        renderer->DrawTexture(picture, {100, 50, width, height});
        const Texture frame = Frame();
        // Probes 5 pixels in from the corner: with a width of 80, x is 105 on the left or 175 on
        // the right.
        const int x = static_cast<int>(100 + (c.cornerX == 0 ? 5 : width - 5));
        const int y = static_cast<int>(50 + (c.cornerY == 0 ? 5 : height - 5));
        EXPECT_TRUE(Near(frame, x, y, RED));
        // Filled exactly: the opposite corner is blue and nothing spills out of the rectangle.
        EXPECT_TRUE(Near(frame, static_cast<int>(100 + width - 1 - (x - 100)),
                         static_cast<int>(50 + height - 1 - (y - 50)), BLUE));
        // Just outside on the left, and below on the right: a picture drawn with its sides
        // unswapped would spill over one of these edges.
        EXPECT_TRUE(Near(frame, 98, 52, BACKGROUND));
        EXPECT_TRUE(Near(frame, static_cast<int>(100 + width + 2), static_cast<int>(50 + height - 2), BACKGROUND));
    }
}

TEST_F(RendererTest, ScaledCopiesAreKeptOnlyForCutPicturesThatStayTheSame) {
    TexturePtr picture = Quadrants();
    const Rect place{10.5f, 10.5f, 40.3f, 40.3f};
    // The clip ends at 30 while the places passed in reach about 50 or more, so every draw made
    // through this is cut by the clip.
    auto drawCut = [&](Rect where) {
        renderer->PushClip({0, 0, 30, 30});
        renderer->DrawTexture(picture, where);
        renderer->PopClip();
    };
    // Starts frames without drawing anything, which is how the age of unused copies moves on.
    auto idle = [&](std::uint64_t frames) {
        for (std::uint64_t frame = 0; frame < frames; ++frame) renderer->BeginFrame(BACKGROUND);
    };
    // Uncut, scaled or not, and cut but not scaled: no copy.
    renderer->DrawTexture(picture, place);
    renderer->PushClip({0, 0, 30, 30});
    renderer->DrawTexture(picture, {10, 10, 2, 2});
    // Reaches from 29 to 30 and so crosses the clip's edge, but at its natural 2 by 2 size there
    // is nothing to scale.
    renderer->DrawTexture(picture, {29, 29, 2, 2});
    renderer->PopClip();
    EXPECT_EQ(renderer->ScaledCopyCount(), 0u);

    // Cut and scaled: one copy at the drawn size, used again while the picture stays, and kept
    // a while when it is not drawn.
    for (int frame = 0; frame < 3; ++frame) {
        renderer->BeginFrame(BACKGROUND);
        drawCut(place);
        drawCut(place);
        EXPECT_EQ(renderer->ScaledCopyCount(), 1u);
        // The fractional size 40.3 is held as 40 whole pixels, 6400 bytes at 4 per pixel. The
        // second draw in the same frame has not added a copy.
        EXPECT_EQ(renderer->ScaledCopyBytes(), 40u * 40u * 4u);
    }
    EXPECT_TRUE(Near(Frame(), 15, 15, RED));
    EXPECT_TRUE(Near(Frame(), 31, 20, BACKGROUND)) << "outside the clip";
    // The limit is inclusive: after exactly this many unused frames the copy is still there, and
    // one more removes it.
    idle(ScaledCopies::KEEP_UNUSED_FRAMES);
    EXPECT_EQ(renderer->ScaledCopyCount(), 1u);
    idle(1);
    EXPECT_EQ(renderer->ScaledCopyCount(), 0u) << "unused for a while";

    // A picture that changes every frame (a playing video) has one copy at most, the frame's own;
    // one zooming, drawn at a new size every frame, keeps none beyond the frame after.
    for (int frame = 0; frame < 5; ++frame) {
        // Each Touch makes the previous copy out of date. The count staying at 1 shows that the
        // old copy is replaced and not kept until it ages out.
        picture->Touch();
        renderer->BeginFrame(BACKGROUND);
        drawCut(place);
        EXPECT_EQ(renderer->ScaledCopyCount(), 1u);
    }
    for (int frame = 0; frame < 10; ++frame) {
        renderer->BeginFrame(BACKGROUND);
        // The width grows from 50 to 59, a new size in each frame. At most two copies may exist at
        // once: this frame's and the one from the frame before.
        drawCut({10, 10, 50.0f + static_cast<float>(frame), 40});
        EXPECT_LE(renderer->ScaledCopyCount(), 2u);
    }

    // A copy goes with its picture.
    drawCut(place);
    picture.reset();
    // As with uploads, a copy whose picture is gone is released when the next frame begins,
    // without waiting for its unused frames to run out.
    renderer->BeginFrame(BACKGROUND);
    EXPECT_EQ(renderer->ScaledCopyCount(), 0u);
}

TEST_F(RendererTest, ScaledCopiesHoldNoMoreThanTheirLimit) {
    // Pieces of a sprite sheet, each cut at a new size: the oldest copies give way.
    const TexturePtr sheet = Solid(64, 64, GREEN);
    const int side = 700;  // about 1.9 MiB a copy
    const std::size_t copyBytes = static_cast<std::size_t>(side) * side * 4;
    // Needs a target of its own, since copies of this size do not fit into the fixture's 320 by
    // 180 pixels.
    auto big = Renderer::CreateSoftware({side, side}, SharedFonts());
    ASSERT_TRUE(big);
    big->BeginFrame(BACKGROUND);
    // Cuts the right half off each piece, because uncut pictures get no copy and the limit would
    // never be reached.
    big->PushClip({0, 0, side / 2.0f, static_cast<float>(side)});
    for (int piece = 0; piece < 40; ++piece) {
        Sprite sprite = Sprite::Whole(sheet);
        // Moves the region on by one texel each time, so every piece needs a copy of its own. The
        // last one covers 39 to 46 and is still inside the 64 wide sheet.
        sprite.x = piece;
        sprite.width = 8;
        big->DrawSprite(sprite, {0, 0, static_cast<float>(side), static_cast<float>(side)});
    }
    big->PopClip();
    EXPECT_LE(big->ScaledCopyBytes(), ScaledCopies::MAX_BYTES);
    // Whole division gives the number of copies that fit. Expecting exactly that many shows that
    // old copies go only as far as needed, and not all at once when the limit is reached.
    EXPECT_EQ(big->ScaledCopyCount(), ScaledCopies::MAX_BYTES / copyBytes);
}
