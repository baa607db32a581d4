#pragma once

#include <string_view>

namespace kesto::engine {

// The keys the app reads. Back is the platform's back key (Escape on the desktop).
enum class Key {
    None,
    Back,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Space,
    Enter,
    Backspace,
};

// "back", "S", "7", "space", "enter", "backspace" (case-insensitive for letters); Key::None when
// the name is unknown.
Key KeyFromName(const char* name);
// The key's name as traces write it: "Back", "A", "0", "Space", ...; "None" for Key::None.
std::string_view KeyName(Key key);

}  // namespace kesto::engine
