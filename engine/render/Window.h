#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/EventTranslator.h"
#include "engine/render/Fonts.h"
#include "engine/render/InputEvent.h"
#include "engine/render/PixelSize.h"
#include "engine/render/Renderer.h"

struct SDL_Window;
struct SDL_Renderer;

namespace kesto::engine {

// The desktop window: a resizable SDL window with its renderer, and the source of the platform
// events of each frame. UI thread only.
class Window {
public:
    static constexpr PixelSize DEFAULT_SIZE{1280, 720};

    // Opens a window; absent (after a log line) when there is no display or SDL fails. The
    // renderer is accelerated with vsync where the machine allows it, in software otherwise.
    static std::unique_ptr<Window> Open(const std::string& title, PixelSize size = DEFAULT_SIZE,
                                        std::shared_ptr<Fonts> fonts = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Every platform event since the last call, in order, as engine input events.
    std::vector<InputEvent> PollEvents();

    // Sends the app to the background.
    void Minimize();
    // Whether the system's screen saver (and display sleep) may start while the app runs.
    static void AllowScreenSaver(bool allowed);

    // The window's size in window pixels (the pointer's coordinates).
    PixelSize Size() const;

    Renderer& Drawing() { return *renderer_; }

private:
    Window(SDL_Window* window, SDL_Renderer* target, std::shared_ptr<Fonts> fonts);

    SDL_Window* window_;
    SDL_Renderer* target_;
    std::unique_ptr<Renderer> renderer_;
    EventTranslator translator_;
};

}  // namespace kesto::engine
