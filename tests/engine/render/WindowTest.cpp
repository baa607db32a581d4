#include "engine/render/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "engine/render/Display.h"
#include "tests/support/TestVideoFrames.h"

using namespace kesto::engine;

namespace {
// The X server answers a resize with events that may still be on their way: wait until the window
// both is and reports the size asked for (a bounded number of rounds, each ending as soon as an
// event is there). Waiting only until the two agree is not enough: before the server has taken
// the request at all they still agree on the old size.
void SettleEvents(Window& window, PixelSize expected) {
    for (int round = 0; round < 100 && (window.RealSize() != expected || window.Size() != expected); ++round) {
        window.WaitForEvent(std::chrono::milliseconds(50));
        window.PollEvents();
    }
    window.PollEvents();
}

bool Contains(const std::vector<InputEvent>& events, InputEventKind kind) {
    return std::any_of(events.begin(), events.end(), [&](const InputEvent& e) { return e.kind == kind; });
}
}  // namespace

TEST(WindowSize, TheDefaultWindowShrinksKeepingItsShapeToFitTheScreenWithItsTitleBar) {
    const std::pair<PixelSize, PixelSize> cases[] = {
        {{1920, 1050}, {1280, 720}},
        // A 720-pixel-high screen cannot hold 720 lines and a title bar.
        {{1280, 720}, {1166, 656}},
        {{1024, 768}, {1024, 576}},
        // Nothing known about the screen: as wanted.
        {{0, 0}, {1280, 720}},
    };
    // At 1280x720 the height is the limit: 656 lines are left, and 1280 * 656 / 720 = 1166.2 gives
    // 1166. At 1024x768 it is the width: 720 * 1024 / 1280 = 576.
    for (const auto& [usable, expected] : cases) {
        EXPECT_EQ(Window::SizeToFit({1280, 720}, usable), expected) << usable.width << "x" << usable.height;
    }
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip or a fatal failure here keeps the test body from running, so the tests use the
        // window without a null check.
        if (!Display::CanOpen()) GTEST_SKIP() << "no display";
        window = Window::Open("Kesto window test", {640, 360});
        ASSERT_TRUE(window);
    }
    std::unique_ptr<Window> window;
};

TEST_F(WindowTest, OpensAtTheRequestedSizeAndDraws) {
    EXPECT_EQ(window->Size(), (PixelSize{640, 360}));
    Renderer& renderer = window->Drawing();
    renderer.BeginFrame(Color{0, 0, 1, 1});
    renderer.FillRect({0, 0, 100, 100}, Color{1, 0, 0, 1});
    const auto frame = renderer.ReadPixels();
    renderer.EndFrame();
    ASSERT_TRUE(frame);
    // (50, 50) lies inside the 100x100 red square, (300, 300) outside it on the blue background.
    // Both pointers reach into the frame, which must outlive them.
    const std::uint8_t* red = frame->Pixel(50, 50);
    const std::uint8_t* blue = frame->Pixel(300, 300);
    EXPECT_EQ(red[0], 255);
    EXPECT_EQ(red[2], 0);
    EXPECT_EQ(blue[0], 0);
    EXPECT_EQ(blue[2], 255);
}

TEST_F(WindowTest, DrawsVideoFramesAsTheyAreByTheirOwnColourStandard) {
    Renderer& renderer = window->Drawing();
    for (const auto& sample : kesto::testing::TestVideoFrames::Samples3366CC()) {
        auto picture = std::make_shared<Texture>(64, 36);
        picture->video = kesto::testing::TestVideoFrames::Shared(64, 36, sample.value, sample.space, sample.range);
        renderer.BeginFrame(Color{0, 0, 0, 1});
        renderer.DrawTexture(picture, {0, 0, 640, 360});
        const auto frame = renderer.ReadPixels();
        renderer.EndFrame();
        ASSERT_TRUE(frame);
        const std::uint8_t* pixel = frame->Pixel(320, 180);
        // Each sample encodes the same colour in another space or range, so the conversion must
        // follow the frame's own tags. The tolerance of 4 allows for rounding: red may be 47 to
        // 55.
        EXPECT_NEAR(pixel[0], 0x33, 4) << sample.name;
        EXPECT_NEAR(pixel[1], 0x66, 4) << sample.name;
        EXPECT_NEAR(pixel[2], 0xCC, 4) << sample.name;
    }
}

TEST_F(WindowTest, PollsPlatformEventsAsInputEvents) {
    window->PollEvents();  // what the window system sent while opening
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);

    const auto events = window->PollEvents();
    // Fatal, because the search below would otherwise return end() and be dereferenced.
    ASSERT_TRUE(Contains(events, InputEventKind::KeyDown));
    const auto down = std::find_if(events.begin(), events.end(),
                                   [](const InputEvent& e) { return e.kind == InputEventKind::KeyDown; });
    EXPECT_EQ(down->key, Key::Back);
    EXPECT_TRUE(Contains(events, InputEventKind::Quit));
    EXPECT_TRUE(window->PollEvents().empty());
}

TEST_F(WindowTest, SwitchesFullscreenBackAndForthAndTakesAnIcon) {
    EXPECT_EQ(window->GetScreenMode(), ScreenMode::Windowed);
    window->SetScreenMode(ScreenMode::Fullscreen);
    EXPECT_EQ(window->GetScreenMode(), ScreenMode::Fullscreen);
    window->SetScreenMode(ScreenMode::Windowed);
    EXPECT_EQ(window->GetScreenMode(), ScreenMode::Windowed);
    Texture icon(16, 16);
    window->SetIcon(icon);
    // An empty texture must be accepted too; nothing is asserted beyond both calls returning.
    window->SetIcon(Texture());
}

// The suite's virtual X server runs no window manager, which nobody answers a fullscreen request
// in: the window must still cover the screen, and what SDL reports (which the layout follows)
// must be what the window really is.
TEST_F(WindowTest, FullscreenWithoutAWindowManagerCoversTheScreenAndReportsItsRealSize) {
    SDL_Rect screen;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0);
    window->SetScreenMode(ScreenMode::Fullscreen);
    SettleEvents(*window, {screen.w, screen.h});
    EXPECT_EQ(window->GetScreenMode(), ScreenMode::Fullscreen);
    EXPECT_EQ(window->RealSize(), window->Size());
    EXPECT_EQ(window->RealSize(), (PixelSize{screen.w, screen.h}));

    window->SetScreenMode(ScreenMode::Windowed);
    SettleEvents(*window, {640, 360});
    EXPECT_EQ(window->GetScreenMode(), ScreenMode::Windowed);
    EXPECT_EQ(window->RealSize(), (PixelSize{640, 360}));
    EXPECT_EQ(window->Size(), (PixelSize{640, 360}));
}

TEST(WindowOpen, AWindowOpenedFullscreenIsAsLargeAsItReallyIsAndNoSmallerThanReadable) {
    if (!Display::CanOpen()) GTEST_SKIP() << "no display";
    const auto full = Window::Open("Kesto fullscreen test", {640, 360}, nullptr, ScreenMode::Fullscreen);
    ASSERT_TRUE(full);
    SDL_Rect screen;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0);
    SettleEvents(*full, {screen.w, screen.h});
    EXPECT_EQ(full->RealSize(), full->Size());
    EXPECT_EQ(full->Size(), (PixelSize{screen.w, screen.h}));

    const auto small = Window::Open("Kesto small test", {200, 100});
    ASSERT_TRUE(small);
    small->PollEvents();
    EXPECT_GE(small->Size().width, Window::MINIMUM_SIZE.width);
    EXPECT_GE(small->Size().height, Window::MINIMUM_SIZE.height);
}
