#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/media/Texture.h"
#include "engine/render/EventTranslator.h"
#include "engine/render/Fonts.h"
#include "engine/render/InputEvent.h"
#include "engine/render/PixelSize.h"
#include "engine/render/Renderer.h"

#include <SDL_rect.h>

struct SDL_Window;
struct SDL_Renderer;

namespace kesto::engine {

enum class ScreenMode { Windowed, Fullscreen };

// The desktop window: a resizable SDL window with its renderer, and the source of the platform
// events of each frame. Closing it only reports a close request; what that does is the caller's.
// UI thread only.
class Window {
public:
    static constexpr PixelSize DEFAULT_SIZE{1280, 720};
    // Below this the catalogue's and the dialogs' text can no longer be read.
    static constexpr PixelSize MINIMUM_SIZE{480, 270};
    // Room left on the screen for the window's title bar and borders.
    static constexpr int DECORATION_ALLOWANCE = 64;

    // Opens a window; absent (after a log line) when there is no display or SDL fails. The
    // renderer is accelerated with vsync where the machine allows it, in software otherwise.
    // The window is made smaller, keeping its shape, where the screen it opens on cannot hold it.
    static std::unique_ptr<Window> Open(const std::string& title, PixelSize size = DEFAULT_SIZE,
                                        std::shared_ptr<Fonts> fonts = nullptr, ScreenMode mode = ScreenMode::Windowed);
    // `wanted` scaled down, keeping its shape, so that it and its decorations fit in `usable`
    // (the screen less its panels); `wanted` itself when it fits.
    static PixelSize SizeToFit(PixelSize wanted, PixelSize usable);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Every platform event since the last call, in order, as engine input events.
    std::vector<InputEvent> PollEvents();

    // Waits until a platform event is there or `timeout` has passed; the event stays queued.
    void WaitForEvent(std::chrono::milliseconds timeout);

    // Sends the app to the background.
    void Minimize();
    // Whether the system's screen saver (and display sleep) may start while the app runs.
    static void AllowScreenSaver(bool allowed);

    // Brings a minimised window back and raises it above the others.
    void Restore();

    // Fullscreen takes the whole desktop at its own resolution; windowed returns to the size
    // the window had. Without a window manager to honour the request, the window itself is
    // made borderless and as large as its screen.
    void SetScreenMode(ScreenMode mode);
    ScreenMode GetScreenMode() const;

    // The picture the window system shows for the window (title bar, task switcher).
    void SetIcon(const Texture& picture);

    // The window's size in window pixels (the pointer's coordinates).
    PixelSize Size() const;
    // The size the window system gives the window, where it can be asked (X11); else Size().
    PixelSize RealSize() const;
    // Keeps the keyboard's system shortcuts (Alt+Tab, the Super key) for the app while the
    // window has the focus, where the desktop allows it.
    void GrabKeyboard(bool grabbed);

    Renderer& Drawing() { return *renderer_; }

private:
    Window(SDL_Window* window, SDL_Renderer* target, std::shared_ptr<Fonts> fonts);
    void CoverScreen();
    void UncoverScreen();
    void SettleSize(PixelSize wanted);
    static constexpr int SETTLE_ROUNDS = 20;
    static constexpr int SETTLE_QUIET_MS = 30;

    SDL_Window* window_;
    SDL_Renderer* target_;
    std::unique_ptr<Renderer> renderer_;
    // Where the window stood before it was made to cover the screen by hand; absent otherwise.
    std::optional<SDL_Rect> coveredFrom_;
    EventTranslator translator_;
};

}  // namespace kesto::engine
