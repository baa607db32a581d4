#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/render/PixelSize.h"

namespace kesto::engine {

// The keys the engine knows. Back is the phone's back key; on the desktop it is Escape.
enum class Key {
    Back,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Space,
    Enter,
    Backspace,
};

// The key's name as scenarios and traces write it: "Back", "A", "0", "Space", ...
std::string_view KeyName(Key key);
// The key of a name KeyName gives, in any letter case; absent for anything else.
std::optional<Key> KeyFromName(std::string_view name);

enum class InputEventKind {
    KeyDown,
    KeyUp,
    PointerDown,  // the first finger touched, or the left mouse button went down
    PointerMove,  // the pointer moved, pressed or not
    PointerUp,
    TextInput,
    Resized,
    Minimized,
    Restored,
    Quit,  // the window was closed or the program was asked to end
};

// One platform event as the input layer sees it. Only the fields of its kind are meaningful.
struct InputEvent {
    InputEventKind kind = InputEventKind::Quit;
    Key key = Key::Back;       // KeyDown, KeyUp
    bool repeat = false;       // KeyDown: sent again by a key held down
    float x = 0.0f, y = 0.0f;  // Pointer*: window pixels from the top left
    std::string text{};        // TextInput: UTF-8
    PixelSize size{};          // Resized: the window's new size
};

}  // namespace kesto::engine
