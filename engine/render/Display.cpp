#include "engine/render/Display.h"

#include <SDL.h>

#include <cstdlib>

namespace kesto::engine {

namespace {
bool IsSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}
}  // namespace

bool Display::CanOpen() {
    // Without either variable SDL would try its offscreen or dummy drivers and "succeed".
    if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

}  // namespace kesto::engine
