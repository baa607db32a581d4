#pragma once

#include <cstdint>
#include <span>

extern "C" {
struct AVFrame;
struct SwsContext;
}

namespace kesto::engine {

// Turns decoded pictures into tightly packed RGBA rows (width * 4 bytes each) at the size a video
// was prepared with, keeping the converter between pictures of one video. One thread.
class PictureConverter {
public:
    PictureConverter() = default;
    ~PictureConverter();
    PictureConverter(const PictureConverter&) = delete;
    PictureConverter& operator=(const PictureConverter&) = delete;

    // Writes exactly width * height * 4 bytes to the front of `rgba`, which must hold them. A
    // picture of another size is scaled. False when no converter can be made.
    bool Convert(const AVFrame* picture, int width, int height, std::span<std::uint8_t> rgba);

private:
    // The converter's own output frame at width x height, made once per size.
    bool EnsureConverted(int width, int height);

    SwsContext* scaler = nullptr;
    AVFrame* converted = nullptr;
    int colorspace = -1;
    int colorRange = -1;
};

}  // namespace kesto::engine
