#pragma once

namespace kesto::engine {

// A size in whole pixels: of a window, a render target or rendered text.
struct PixelSize {
    int width = 0;
    int height = 0;

    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

}  // namespace kesto::engine
