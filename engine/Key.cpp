/*
 * Converts between keys and their names: KeyName by table lookup, KeyFromName by lowering the text
 * and comparing.
 */
#include "engine/Key.h"

#include <array>
#include <cctype>
#include <cstring>
#include <string>

namespace kesto::engine {

namespace {
// Indexed by the enum's value, so both must keep the same order. The size follows from Backspace,
// which has to stay the last key.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Backspace) + 1> KEY_NAMES = {
    "None", "Back", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
    "S", "T", "U", "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Space", "Enter", "Backspace",
};
}  // namespace

std::string_view KeyName(Key key) {
    const auto index = static_cast<std::size_t>(key);
    return index < KEY_NAMES.size() ? KEY_NAMES[index] : "None";
}

Key KeyFromName(const char* name) {
    // The name must not be null.
    std::string lower(name);
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "back" || lower == "escape") return Key::Back;
    if (lower == "space") return Key::Space;
    if (lower == "enter" || lower == "return") return Key::Enter;
    if (lower == "backspace") return Key::Backspace;
    if (lower.size() == 1 && lower[0] >= 'a' && lower[0] <= 'z') {
        // Relies on A to Z being consecutive in the enum: "S" is lowered to 's', 18 past 'a',
        // giving A + 18.
        return static_cast<Key>(static_cast<int>(Key::A) + (lower[0] - 'a'));
    }
    if (lower.size() == 1 && lower[0] >= '0' && lower[0] <= '9') {
        return static_cast<Key>(static_cast<int>(Key::Digit0) + (lower[0] - '0'));
    }
    return Key::None;
}

}  // namespace kesto::engine
