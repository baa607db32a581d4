#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

namespace kesto::engine {

// The names of an enumeration's values, as logs and scenarios write them.
template <typename Enum, std::size_t N>
class NameTable {
public:
    constexpr explicit NameTable(std::array<std::pair<Enum, const char*>, N> names) : names(names) {}

    // The value's name; `fallback` for a value the table does not list.
    std::string NameOf(Enum value, const char* fallback) const {
        for (const auto& [entry, name] : names) {
            if (entry == value) return name;
        }
        return fallback;
    }

    std::optional<Enum> FromName(const std::string& text) const {
        for (const auto& [entry, name] : names) {
            if (text == name) return entry;
        }
        return std::nullopt;
    }

private:
    std::array<std::pair<Enum, const char*>, N> names;
};

}  // namespace kesto::engine
