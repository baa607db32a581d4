#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/media/Texture.h"

namespace kesto::engine {

// Pictures to and from their file forms. Any thread; no state.
class ImageCodec {
public:
    // PNG or JPEG bytes to RGBA pixels. Bytes that are no picture give std::nullopt and, when
    // `error` is given, the reason.
    static std::optional<Texture> Decode(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

    // A texture as PNG bytes (RGBA, 8 bits a channel). An empty or inconsistent texture gives
    // std::nullopt and, when `error` is given, the reason.
    static std::optional<std::vector<std::uint8_t>> EncodePng(const Texture& texture,
                                                               std::string* error = nullptr);
};

}  // namespace kesto::engine
