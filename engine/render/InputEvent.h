#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/Key.h"
#include "engine/render/PixelSize.h"

namespace kesto::engine {

enum class InputEventKind {
    KeyDown,
    KeyUp,
    PointerDown,  // the first finger touched, or the left mouse button went down
    PointerMove,  // the pointer moved, pressed or not
    PointerUp,
    TextInput,
    Wheel,  // the mouse wheel turned over the pointer
    Resized,
    Exposed,           // the window system lost what the window showed: draw it again
    Minimized,         // minimised or hidden: the app is in the background
    Restored,          // shown again after that
    ToggleFullscreen,  // F11 or Alt+Enter
    CloseRequested,    // the window's close button or Alt+F4
    Quit,              // the program was asked to end (a signal, the session ending)
};

// One platform event as the input layer sees it. Only the fields of its kind are meaningful.
struct InputEvent {
    InputEventKind kind = InputEventKind::Quit;
    Key key = Key::Back;       // KeyDown, KeyUp
    bool repeat = false;       // KeyDown: sent again by a key held down
    float x = 0.0f, y = 0.0f;  // Pointer*: window pixels from the top left
    float wheel = 0.0f;        // Wheel: notches onwards (turned towards the user, or tilted right)
    std::string text{};        // TextInput: UTF-8
    PixelSize size{};          // Resized: the window's new size
};

}  // namespace kesto::engine
