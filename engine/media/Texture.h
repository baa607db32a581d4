#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/media/VideoFrame.h"
#include "engine/media/VideoOrientation.h"

namespace kesto::engine {

// A picture in memory: RGBA8 pixels, row by row from the top, or, for a video's picture, the
// decoded frame itself (`video`), which the renderer uploads as YUV. `version` grows whenever the
// picture changes, so that a renderer knows when to upload it again.
struct Texture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes; unused while `video` is set
    std::shared_ptr<const VideoFrame> video;
    std::uint64_t version = 0;
    // How the pixels are turned to be seen: a video's picture is kept as stored and turned where
    // it is drawn.
    VideoOrientation orientation;

    Texture() = default;
    Texture(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4, 0) {}

    bool Empty() const { return width <= 0 || height <= 0; }
    void Touch() { ++version; }
    std::uint8_t* Pixel(int x, int y) { return &pixels[(static_cast<std::size_t>(y) * width + x) * 4]; }
    const std::uint8_t* Pixel(int x, int y) const { return &pixels[(static_cast<std::size_t>(y) * width + x) * 4]; }

    // The picture as RGBA rows, whichever form it is held in (a video frame is converted, which
    // costs a conversion: for readers such as tests, not for every frame).
    std::vector<std::uint8_t> RgbaPixels() const;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace kesto::engine
