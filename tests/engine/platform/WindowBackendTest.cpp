#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "engine/core/GameObject.h"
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

    static InputEvent Event(InputEventKind kind) {
        InputEvent event;
        event.kind = kind;
        return event;
    }
};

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
