#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/media/Texture.h"

namespace kesto::engine {

// Pictures to and from their file forms. Any thread; no state.
class ImageCodec {
public:
    // PNG or JPEG bytes to RGBA pixels; bytes that are no picture fail.
    static Result<Texture> Decode(std::span<const std::uint8_t> bytes);

    // A texture as PNG bytes (RGBA, 8 bits a channel); an empty or inconsistent texture fails.
    static Result<std::vector<std::uint8_t>> EncodePng(const Texture& texture);
    // Frees what the decoders keep for the calling thread (SDL's text of the last error). A
    // thread of ours that decoded pictures calls it as it ends; SDL frees it only for its own
    // threads. Never on the UI thread, whose SDL state (the current GL context) lives there too.
    static void EndDecodingThread();
};

}  // namespace kesto::engine
