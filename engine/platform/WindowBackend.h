#pragma once

#include <memory>

#include "engine/platform/Backend.h"
#include "engine/platform/FramePacer.h"
#include "engine/render/Window.h"

namespace kesto::engine {

// The desktop: an SDL window (1280x720, resizable) on the real clock at the target frame rate.
// Window events become input (Escape is Back), the layout follows the window's size, minimising
// pauses the app and restoring resumes it, closing the window quits, and sending the app to the
// background minimises the window. Every frame draws the widgets. The screen saver stays off while
// the app's sleep timeout says the screen never sleeps.
class WindowBackend : public Backend {
public:
    // Absent (after a log line) when no window can be opened.
    static std::unique_ptr<WindowBackend> Open();
    ~WindowBackend() override;

    double Now() override;
    void PumpEvents() override;
    void Render() override;
    void WaitForNextFrame() override;

    // What one window event does to the app: input, screen size, pause, quit.
    static void Deliver(const InputEvent& event);

private:
    explicit WindowBackend(std::unique_ptr<Window> window);
    static void FollowSize(PixelSize size);

    std::unique_ptr<Window> window;
    FramePacer pacer;
};

}  // namespace kesto::engine
