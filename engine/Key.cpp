#include "engine/Key.h"

#include <cctype>
#include <cstring>
#include <string>

namespace kesto::engine {

Key KeyFromName(const char* name) {
    std::string lower(name);
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "back" || lower == "escape") return Key::Back;
    if (lower == "space") return Key::Space;
    if (lower == "enter" || lower == "return") return Key::Enter;
    if (lower == "backspace") return Key::Backspace;
    if (lower.size() == 1 && lower[0] >= 'a' && lower[0] <= 'z') {
        return static_cast<Key>(static_cast<int>(Key::A) + (lower[0] - 'a'));
    }
    if (lower.size() == 1 && lower[0] >= '0' && lower[0] <= '9') {
        return static_cast<Key>(static_cast<int>(Key::Digit0) + (lower[0] - '0'));
    }
    return Key::None;
}

}  // namespace kesto::engine
