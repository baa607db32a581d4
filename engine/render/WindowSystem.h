#pragma once

#include <optional>

#include "engine/render/PixelSize.h"

struct SDL_Window;

namespace kesto::engine {

// What the window system itself says about a window, where SDL's own bookkeeping can be wrong:
// without a window manager, SDL records a fullscreen request as the screen's size although
// nobody resized the window. Only X11 is asked; elsewhere the answers assume a desktop that
// honours requests.
class WindowSystem {
public:
    // Whether a window manager runs that takes fullscreen requests (on X11: one that announces
    // itself on the root window); true where that cannot be asked.
    static bool HasWindowManager(SDL_Window* window);
    // The size the window system gives the window; absent where it cannot be asked.
    static std::optional<PixelSize> RealSize(SDL_Window* window);
};

}  // namespace kesto::engine
