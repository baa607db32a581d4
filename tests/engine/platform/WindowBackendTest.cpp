/*
 * Checks the way from a window event into the engine. Most tests build an InputEvent by hand and
 * pass it to WindowBackend::Deliver, then look for its effect in Input, the screen size, the pause
 * state or a request to quit or leave; no window is needed for that. The screen saver test opens a
 * real backend and asks SDL itself. Input and Application keep static state, so the fixture resets
 * both after each test.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/platform/WindowBackend.h"
#include "tests/support/EngineFixture.h"

using namespace kesto::engine;

namespace {

class WindowBackendTest : public kesto::testing::EngineFixture {
protected:
    void TearDown() override {
        Input::Reset();
        Application::Reset();
        EngineFixture::TearDown();
    }

    // The other fields keep their defaults; a test fills in those that its kind of event carries.
    static InputEvent Event(InputEventKind kind) {
        InputEvent event;
        event.kind = kind;
        return event;
    }
};

// Keeps every call in order, so a doubled or missing notification shows and not just the final
// state.
class PauseProbe : public Component {
public:
    void OnApplicationPause(bool paused) override { seen.push_back(paused); }
    std::vector<bool> seen;
};

}  // namespace

TEST_F(WindowBackendTest, KeysPointerAndTextReachTheInputSnapshot) {
    InputEvent escape = Event(InputEventKind::KeyDown);
    escape.key = Key::Back;
    WindowBackend::Deliver(escape);
    InputEvent repeat = escape;
    // S was never pressed, so a press seen for it below could only have come from the repeat.
    repeat.key = Key::S;
    repeat.repeat = true;  // a held key sends repeats; they are not new presses
    WindowBackend::Deliver(repeat);
    InputEvent down = Event(InputEventKind::PointerDown);
    down.x = 12;
    down.y = 34;
    WindowBackend::Deliver(down);
    InputEvent text = Event(InputEventKind::TextInput);
    text.text = "hi";
    WindowBackend::Deliver(text);
    // Input is polled as a snapshot of the frame, so one frame has to run before the delivered
    // events can be seen.
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(Key::Back));
    EXPECT_FALSE(Input::GetKeyDown(Key::S));
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_EQ(Input::PointerPosition(), (Vec3{12, 34, 0}));
    EXPECT_EQ(Input::TextThisFrame(), "hi");
}

TEST_F(WindowBackendTest, WindowEventsResizePauseAndQuit) {
    auto* probe = GameObject::Create("Probe")->AddComponent<PauseProbe>();
    InputEvent resized = Event(InputEventKind::Resized);
    resized.size = {800, 600};
    WindowBackend::Deliver(resized);
    // No frame has run since the delivery: the new size must hold at once, and so must the pause
    // below.
    EXPECT_EQ(Application::ScreenWidth(), 800);
    EXPECT_EQ(Application::ScreenHeight(), 600);

    WindowBackend::Deliver(Event(InputEventKind::Minimized));
    EXPECT_TRUE(Engine::IsPaused());
    WindowBackend::Deliver(Event(InputEventKind::Restored));
    EXPECT_FALSE(Engine::IsPaused());
    EXPECT_EQ(probe->seen, (std::vector<bool>{true, false}));

    WindowBackend::Deliver(Event(InputEventKind::Quit));
    EXPECT_TRUE(Application::IsQuitRequested());
}

namespace {

// A real window backend on SDL's window-less driver, so that no display is needed. The display
// check wants a display named, so one is named for the moment if none is.
std::unique_ptr<WindowBackend> OpenOffscreen() {
    // Remembered so that a display the machine really has is not removed from the environment at
    // the end. Both variables are needed only while the backend opens, and are cleared so that
    // later tests do not inherit them.
    const bool named = std::getenv("DISPLAY") != nullptr;
    if (!named) setenv("DISPLAY", ":offscreen", 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto backend = WindowBackend::Open();
    unsetenv("SDL_VIDEODRIVER");
    if (!named) unsetenv("DISPLAY");
    return backend;
}

}  // namespace

TEST_F(WindowBackendTest, TheScreenSaverStaysOffWhileTheScreenMustNeverSleep) {
    auto backend = OpenOffscreen();
    // SDL can be built without this driver, which says nothing about the engine, so the test is
    // skipped and does not fail.
    if (!backend) GTEST_SKIP() << "SDL has no offscreen video driver here";

    EXPECT_TRUE(SDL_IsScreenSaverEnabled()) << "until told otherwise, the system decides";
    Application::SetSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    Application::SetSleepTimeout(SleepTimeout::SystemSetting);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());

    // Set before the window opens, it holds as well.
    Application::SetSleepTimeout(SleepTimeout::NeverSleep);
    // The old backend must be gone first. Assignment alone would open the new one while the old
    // was still alive and destroy the old one afterwards, on top of the new one's SDL state.
    backend.reset();
    backend = OpenOffscreen();
    // The driver worked a moment ago, so a failure to open is a real error here and no reason to
    // skip.
    ASSERT_NE(backend, nullptr);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
}

TEST_F(WindowBackendTest, InLockModeCloseAndMinimiseOnlyAskToLeave) {
    Application::SetLockMode(LockMode::On);
    std::vector<LeaveRequest> asked;
    // The handler writes to a local of this test, so the subscription must not outlive it; it is
    // removed below.
    Application::LeaveRequested().Subscribe(this, [&](LeaveRequest request) { asked.push_back(request); });
    bool broughtBack = false;
    auto hooks = Application::GetPlatformHooks();
    hooks.bringToFront = [&] { broughtBack = true; };
    Application::SetPlatformHooks(hooks);

    WindowBackend::Deliver(Event(InputEventKind::CloseRequested));
    WindowBackend::Deliver(Event(InputEventKind::Minimized));
    EXPECT_FALSE(Application::IsQuitRequested());
    // The same Minimized event pauses the engine outside lock mode; here the window is brought
    // back and the app keeps running.
    EXPECT_FALSE(Engine::IsPaused());
    EXPECT_TRUE(broughtBack);
    EXPECT_EQ(asked, (std::vector<LeaveRequest>{LeaveRequest::Close, LeaveRequest::Minimize}));

    // With nobody to ask (before the catalogue is up) the request is refused.
    Application::LeaveRequested().Unsubscribe(this);
    // Without a listener the event must not fall back to the ordinary behaviour of closing.
    WindowBackend::Deliver(Event(InputEventKind::CloseRequested));
    EXPECT_FALSE(Application::IsQuitRequested());
    // The end of the session is no child's request: it always quits.
    WindowBackend::Deliver(Event(InputEventKind::Quit));
    EXPECT_TRUE(Application::IsQuitRequested());
}
