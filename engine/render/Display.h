#pragma once

namespace kesto::engine {

// Whether this machine can show a window at all.
class Display {
public:
    // True when DISPLAY or WAYLAND_DISPLAY is set and SDL's video subsystem starts with it.
    static bool CanOpen();
};

}  // namespace kesto::engine
