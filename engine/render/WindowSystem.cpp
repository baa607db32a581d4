/*
 * Asks the X server directly about an SDL window, first fetching the window's X11 handles through
 * SDL, and falls back to a fixed answer when the video driver is not X11.
 */
#include "engine/render/WindowSystem.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace kesto::engine {

namespace {

// The X11 connection and window of an SDL window; absent on other video drivers.
bool X11Handles(SDL_Window* window, ::Display*& display, ::Window& handle) {
    SDL_SysWMinfo info;
    // SDL reads this version to know the struct's layout, so it must be filled in before the call
    // below.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    handle = info.info.x11.window;
    return display != nullptr;
}

}  // namespace

bool WindowSystem::HasWindowManager(SDL_Window* window) {
    ::Display* display = nullptr;
    ::Window handle = 0;
    if (!X11Handles(window, display, handle)) return true;
    // A compliant window manager keeps a window of its own named in this root property.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    // With only-if-exists set, None means no client has ever created the atom, so no manager can
    // have announced itself.
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* value = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &items, &after, &value);
    // A missing property also returns Success, with type None and no items, so the status alone
    // proves nothing.
    const bool present = status == Success && type == XA_WINDOW && items == 1;
    if (value) XFree(value);
    return present;
}

std::optional<PixelSize> WindowSystem::RealSize(SDL_Window* window) {
    ::Display* display = nullptr;
    ::Window handle = 0;
    if (!X11Handles(window, display, handle)) return std::nullopt;
    // Waits until the server has handled the requests sent so far, such as a resize; False keeps
    // queued events for SDL.
    XSync(display, False);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, handle, &attributes)) return std::nullopt;
    return PixelSize{attributes.width, attributes.height};
}

}  // namespace kesto::engine
