#pragma once

#include <cstdint>
#include <memory>
#include <span>

extern "C" {
struct AVFrame;
}

namespace kesto::engine {

// How the YUV values of a picture map to RGB, as far as renderers convert them: BT.601 or BT.709
// with studio range (16-235), or BT.601 with full range (0-255).
enum class YuvColors { Bt601, Bt709, Bt601FullRange };

// A decoded video picture left as the decoder made it: 4:2:0 YUV in three planes, sharing the
// decoder's buffers, so handing it on copies nothing. The window's renderer uploads the planes as
// they are and the GPU converts them; whoever reads the picture as RGBA (a screenshot, a test)
// converts it then. Never changes once made; may be handed between threads.
class VideoFrame {
public:
    struct Plane {
        const std::uint8_t* data = nullptr;
        int pitch = 0;  // bytes from one row to the next
    };

    // A new reference to the picture's buffers; empty when the picture is not 8-bit planar 4:2:0
    // of even width and height, or its colours are none of YuvColors (such pictures are
    // converted to RGBA where they are decoded).
    static std::shared_ptr<const VideoFrame> Share(const AVFrame* decoded);

    ~VideoFrame();
    VideoFrame(const VideoFrame&) = delete;
    VideoFrame& operator=(const VideoFrame&) = delete;

    int Width() const;
    int Height() const;
    // The luma plane at full size, then the two chroma planes at half width and height.
    Plane Y() const { return PlaneAt(0); }
    Plane U() const { return PlaneAt(1); }
    Plane V() const { return PlaneAt(2); }
    YuvColors Colors() const { return colors; }

    // Writes the picture as tightly packed RGBA rows (Width() * Height() * 4 bytes) to the front
    // of `rgba`, which must hold them; false when it cannot.
    bool ConvertToRgba(std::span<std::uint8_t> rgba) const;

private:
    VideoFrame(AVFrame* reference, YuvColors colors);
    Plane PlaneAt(int index) const;

    AVFrame* frame;
    YuvColors colors;
};

}  // namespace kesto::engine
