#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "engine/platform/Backend.h"
#include "engine/platform/FramePacer.h"
#include "engine/render/Window.h"
#include "engine/ui/UiDamage.h"

namespace kesto::engine {

// The desktop: an SDL window (1280x720 where the screen holds it, resizable) on the real clock at
// the target frame rate. Window events become input (Escape is Back), the layout follows the
// window's size, F11 and Alt+Enter switch fullscreen, and sending the app to the background
// minimises the window. Minimised or hidden, the app is in the background as on a phone: paused,
// nothing drawn, the loop waiting on events; shown again, it resumes. A frame that would look
// like the one on screen is not drawn again, and where the window keeps its last frame only the
// parts that changed are drawn over it. Closing the window quits, unless lock mode sends
// the close request (and a minimise) to the app to decide. The screen saver stays off while the
// app's sleep timeout says the screen never sleeps.
class WindowBackend : public Backend {
public:
    // Absent (after a log line) when no window can be opened. Lock mode opens fullscreen.
    static std::unique_ptr<WindowBackend> Open(ScreenMode mode = ScreenMode::Windowed);
    ~WindowBackend() override;

    double Now() override;
    void PumpEvents() override;
    void Render() override;
    void WaitForNextFrame() override;

    // What one window event does to the app: input, screen size, pause, quit, leave requests.
    static void Deliver(const InputEvent& event);

    // The picture the window system shows for the app.
    void SetIcon(const Texture& picture) { window->SetIcon(picture); }

    // In the background the loop wakes at least this often, so that transfers and work posted
    // from other threads still move on.
    static constexpr std::chrono::milliseconds BACKGROUND_WAKE{250};
    // Behind the widgets: what shows where no canvas draws.
    static constexpr Color BACKGROUND{0.08f, 0.08f, 0.1f, 1};

private:
    explicit WindowBackend(std::unique_ptr<Window> window);
    static void FollowSize(PixelSize size);
    void ToggleFullscreen();

    std::unique_ptr<Window> window;
    FramePacer pacer;
    // The signature of the frame on screen, and whether the screen must be drawn regardless.
    std::uint64_t shownSignature = 0;
    bool mustDraw = true;
    UiDamage damage;
};

}  // namespace kesto::engine
