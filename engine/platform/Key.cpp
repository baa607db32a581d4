/*
 * Maps keys to names and back through one table indexed by the enum's value.
 */
#include "engine/platform/Key.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace kesto::engine {

namespace {
// Right has to stay the last enumerator, since the table's size comes from it.
constexpr std::size_t KEY_COUNT = static_cast<std::size_t>(Key::Right) + 1;

// Same order as the enum. Too few names would still compile and leave an empty last entry, which
// KeyFromName would then match to an empty name.
constexpr std::array<std::string_view, KEY_COUNT> KEY_NAMES = {
    "Back", "A", "B", "C", "D", "E", "F", "G", "H", "I",     "J",     "K",         "L",    "M",
    "N",    "O", "P", "Q", "R", "S", "T", "U", "V", "W",     "X",     "Y",         "Z",    "0",
    "1",    "2", "3", "4", "5", "6", "7", "8", "9", "Space", "Enter", "Backspace", "Left", "Right",
};

bool SameLetters(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}
}  // namespace

std::string_view KeyName(Key key) { return KEY_NAMES[static_cast<std::size_t>(key)]; }

std::optional<Key> KeyFromName(std::string_view name) {
    for (std::size_t i = 0; i < KEY_COUNT; ++i) {
        if (SameLetters(name, KEY_NAMES[i])) return static_cast<Key>(i);
    }
    return std::nullopt;
}

}  // namespace kesto::engine
