#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace kesto::engine {

// A running 64-bit FNV-1a hash of what a frame draws. Two frames whose draw calls fold the same
// values look the same, so the second one need not be drawn.
class FrameSignature {
public:
    template <typename T>
    requires std::is_trivially_copyable_v<T>
    void Fold(const T& value) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char byte : bytes) Mix(byte);
    }
    void Fold(std::string_view text) {
        Fold(text.size());
        for (char c : text) Mix(static_cast<unsigned char>(c));
    }

    std::uint64_t Value() const { return hash; }

private:
    void Mix(unsigned char byte) {
        hash ^= byte;
        hash *= 1099511628211ULL;
    }

    std::uint64_t hash = 14695981039346656037ULL;
};

}  // namespace kesto::engine
