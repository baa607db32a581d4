#pragma once

#include <optional>
#include <string_view>

namespace kesto::engine {

// The keys the engine knows. Back is the phone's back key; on the desktop it is Escape.
enum class Key {
    Back,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Space,
    Enter,
    Backspace,
    Left,  // the arrow keys
    Right,
};

// The key's name as scenarios and traces write it: "Back", "A", "0", "Space", ...
std::string_view KeyName(Key key);
// The key of a name KeyName gives, in any letter case; absent for anything else.
std::optional<Key> KeyFromName(std::string_view name);

}  // namespace kesto::engine
