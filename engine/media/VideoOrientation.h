#pragma once

#include <cstdint>
#include <span>

namespace kesto::engine {

// How a stored video picture is turned to be seen upright: mirrored left to right first (when
// `mirrored`), then turned clockwise by `quarterTurns` quarter turns. Phones record landscape and
// say in the stream's display matrix how to show it; players, thumbnails and the packer all
// honour it the same way.
struct VideoOrientation {
    int quarterTurns = 0;  // 0..3, clockwise
    bool mirrored = false;

    bool IsUpright() const { return quarterTurns == 0 && !mirrored; }
    // A quarter or three-quarter turn shows the picture's width as its height.
    bool SwapsSides() const { return quarterTurns % 2 == 1; }
    bool operator==(const VideoOrientation&) const = default;

    // From a 3x3 display matrix as FFmpeg keeps it (16.16 fixed point, row by row). Only the
    // eight right-angle forms exist in practice; any other matrix is taken as the nearest one.
    static VideoOrientation FromDisplayMatrix(std::span<const std::int32_t, 9> matrix);
    // The display matrix of this orientation, for tests and for writing one.
    void ToDisplayMatrix(std::span<std::int32_t, 9> matrix) const;

    // Where the stored pixel (x, y) of a width x height picture lands in the shown picture.
    void Place(int x, int y, int width, int height, int& shownX, int& shownY) const;
};

}  // namespace kesto::engine
