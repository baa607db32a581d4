#include "engine/platform/WindowBackend.h"

#include "engine/platform/Application.h"
#include "engine/platform/DesktopLinks.h"
#include "engine/core/Engine.h"
#include "engine/platform/Input.h"
#include "engine/core/Log.h"
#include "engine/ui/UiRenderer.h"

namespace kesto::engine {

namespace {
// Behind the widgets: what shows where no canvas draws.
constexpr Color BACKGROUND{0.08f, 0.08f, 0.1f, 1};
}  // namespace

std::unique_ptr<WindowBackend> WindowBackend::Open() {
    auto window = Window::Open(Application::Identity().productName);
    if (!window) return nullptr;
    return std::unique_ptr<WindowBackend>(new WindowBackend(std::move(window)));
}

WindowBackend::WindowBackend(std::unique_ptr<Window> opened)
    : window(std::move(opened)) {
    FollowSize(window->Size());
    auto hooks = Application::GetPlatformHooks();
    Window* target = window.get();
    hooks.sendToBackground = [target] { target->Minimize(); };
    hooks.openUrl = &DesktopLinks::Open;
    hooks.applySleepTimeout = [](SleepTimeout timeout) { Window::AllowScreenSaver(timeout != SleepTimeout::NeverSleep); };
    Application::SetPlatformHooks(std::move(hooks));
}

WindowBackend::~WindowBackend() {
    // The window is about to go; nothing may minimise it any more.
    auto hooks = Application::GetPlatformHooks();
    hooks.sendToBackground = nullptr;
    hooks.applySleepTimeout = nullptr;
    Application::SetPlatformHooks(std::move(hooks));
}

double WindowBackend::Now() { return pacer.SecondsSinceStart(); }

void WindowBackend::PumpEvents() {
    for (const InputEvent& event : window->PollEvents()) Deliver(event);
}

void WindowBackend::Deliver(const InputEvent& event) {
    switch (event.kind) {
        case InputEventKind::KeyDown:
            if (!event.repeat) Input::QueueKeyDown(event.key);
            break;
        case InputEventKind::KeyUp: Input::QueueKeyUp(event.key); break;
        case InputEventKind::PointerDown: Input::QueuePointerDown(event.x, event.y); break;
        case InputEventKind::PointerMove: Input::QueuePointerMove(event.x, event.y); break;
        case InputEventKind::PointerUp: Input::QueuePointerUp(event.x, event.y); break;
        case InputEventKind::TextInput: Input::QueueText(event.text); break;
        case InputEventKind::Resized: FollowSize(event.size); break;
        case InputEventKind::Minimized: Engine::SetPaused(true); break;
        case InputEventKind::Restored: Engine::SetPaused(false); break;
        case InputEventKind::Quit: Engine::Quit(); break;
    }
}

void WindowBackend::FollowSize(PixelSize size) {
    if (size.width <= 0 || size.height <= 0) return;
    Application::SetScreen(size.width, size.height, Application::ScreenDpi());
}

void WindowBackend::Render() {
    Renderer& renderer = window->Drawing();
    renderer.BeginFrame(BACKGROUND);
    UiRenderer::Draw(renderer);
    renderer.EndFrame();
}

void WindowBackend::WaitForNextFrame() {
    // With vsync the present already waited for the screen; pacing by the clock as well keeps
    // the rate right where vsync is missing or faster than the target.
    pacer.WaitForNextFrame();
}

}  // namespace kesto::engine
