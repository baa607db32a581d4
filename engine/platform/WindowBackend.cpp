#include "engine/platform/WindowBackend.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/DesktopLinks.h"
#include "engine/platform/Input.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiTree.h"

namespace kesto::engine {

namespace {
// Set while the app itself sends the window to the background (after the parental gate in lock
// mode), so that the minimise it causes is not taken for a child's.
bool ownMinimize = false;
}  // namespace

std::unique_ptr<WindowBackend> WindowBackend::Open(ScreenMode mode) {
    auto window = Window::Open(Application::Identity().productName, Window::DEFAULT_SIZE, nullptr, mode);
    if (!window) return nullptr;
    return std::unique_ptr<WindowBackend>(new WindowBackend(std::move(window)));
}

WindowBackend::WindowBackend(std::unique_ptr<Window> opened) : window(std::move(opened)) {
    FollowSize(window->Size());
    // A child left alone with the app would otherwise leave it with Alt+Tab or the Super key.
    if (Application::GetLockMode() == LockMode::On) window->GrabKeyboard(true);
    auto hooks = Application::GetPlatformHooks();
    Window* target = window.get();
    hooks.sendToBackground = [target] {
        ownMinimize = true;
        target->Minimize();
    };
    hooks.bringToFront = [target] { target->Restore(); };
    hooks.openUrl = &DesktopLinks::Open;
    hooks.applySleepTimeout = [](SleepTimeout timeout) {
        Window::AllowScreenSaver(timeout != SleepTimeout::NeverSleep);
    };
    Application::SetPlatformHooks(std::move(hooks));
}

WindowBackend::~WindowBackend() {
    // The window is about to go; nothing may minimise or restore it any more.
    auto hooks = Application::GetPlatformHooks();
    hooks.sendToBackground = nullptr;
    hooks.applySleepTimeout = nullptr;
    hooks.bringToFront = nullptr;
    Application::SetPlatformHooks(std::move(hooks));
    ownMinimize = false;
}

double WindowBackend::Now() { return pacer.SecondsSinceStart(); }

void WindowBackend::PumpEvents() {
    for (const InputEvent& event : window->PollEvents()) {
        if (event.kind == InputEventKind::ToggleFullscreen) ToggleFullscreen();
        if (event.kind == InputEventKind::Resized || event.kind == InputEventKind::Exposed ||
            event.kind == InputEventKind::Restored) {
            mustDraw = true;
        }
        Deliver(event);
    }
}

void WindowBackend::ToggleFullscreen() {
    // In lock mode the window stays fullscreen: leaving it would show the desktop to a child.
    if (Application::GetLockMode() == LockMode::On) return;
    window->SetScreenMode(window->GetScreenMode() == ScreenMode::Fullscreen ? ScreenMode::Windowed
                                                                            : ScreenMode::Fullscreen);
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
        case InputEventKind::Wheel: Input::QueueWheel(event.x, event.y, event.wheel); break;
        case InputEventKind::TextInput: Input::QueueText(event.text); break;
        case InputEventKind::Resized: FollowSize(event.size); break;
        case InputEventKind::Minimized:
            if (ownMinimize || Application::RequestLeave(LeaveRequest::Minimize)) {
                ownMinimize = false;
                Engine::SetPaused(true);
            } else if (const auto& bringToFront = Application::GetPlatformHooks().bringToFront) {
                bringToFront();
            }
            break;
        case InputEventKind::Restored:
            if (Engine::IsPaused()) Engine::SetPaused(false);
            break;
        case InputEventKind::CloseRequested:
            if (Application::RequestLeave(LeaveRequest::Close)) Engine::Quit();
            break;
        case InputEventKind::Quit: Engine::Quit(); break;
        case InputEventKind::Exposed:
        case InputEventKind::ToggleFullscreen: break;
    }
}

void WindowBackend::FollowSize(PixelSize size) {
    if (size.width <= 0 || size.height <= 0) return;
    Application::SetScreen(size.width, size.height, Application::ScreenDpi());
}

void WindowBackend::Render() {
    // In the background nothing is seen, so nothing is drawn.
    if (Engine::IsPaused()) return;
    Renderer& renderer = window->Drawing();
    const auto items = UiTree::Collect();
    renderer.BeginMeasure();
    const auto areas = UiRenderer::Measure(renderer, items);
    const std::uint64_t signature = renderer.EndMeasure();
    if (signature == shownSignature && !mustDraw) return;
    // Where the target keeps the frame on screen, only what changed is drawn over it.
    const auto scope = mustDraw || !renderer.KeepsFrame() ? UiDamage::Scope::Everything : UiDamage::Scope::Changes;
    const auto regions = damage.Regions(items, areas, renderer.OutputSize(), scope);
    // A whole frame starts cleared, which costs less than filling its regions one by one.
    const bool whole = scope == UiDamage::Scope::Everything;
    whole ? renderer.BeginFrame(BACKGROUND) : renderer.BeginFrame();
    const std::optional<Color> background = whole ? std::nullopt : std::optional<Color>(BACKGROUND);
    for (const Rect& region : regions) UiRenderer::DrawRegion(renderer, items, areas, region, background);
    renderer.EndFrame();
    shownSignature = signature;
    mustDraw = false;
}

void WindowBackend::WaitForNextFrame() {
    if (Engine::IsPaused()) {
        // Nothing to show: sleep until the window system has something to say, or a while.
        window->WaitForEvent(BACKGROUND_WAKE);
        return;
    }
    // With vsync the present already waited for the screen; pacing by the clock as well keeps
    // the rate right where vsync is missing, faster than the target, or the frame was not drawn.
    pacer.WaitForNextFrame();
}

}  // namespace kesto::engine
