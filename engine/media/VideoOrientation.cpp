#include "engine/media/VideoOrientation.h"

#include <cmath>

namespace kesto::engine {

namespace {

// The linear part of the matrix on pixel coordinates (y downwards): shown x = a*x + c*y,
// shown y = b*x + d*y, before moving the picture back into view. Each entry is -1, 0 or 1.
struct Linear {
    int a = 1, b = 0, c = 0, d = 1;
    bool operator==(const Linear&) const = default;
};

Linear LinearOf(VideoOrientation orientation) {
    Linear m;
    if (orientation.mirrored) m.a = -1;
    for (int i = 0; i < orientation.quarterTurns; ++i) {
        // A clockwise quarter turn with y downwards: (x, y) -> (-y, x).
        m = Linear{-m.b, m.a, -m.d, m.c};
    }
    return m;
}

int Sign(double value) { return value > 0.5 ? 1 : value < -0.5 ? -1 : 0; }

}  // namespace

VideoOrientation VideoOrientation::FromDisplayMatrix(std::span<const std::int32_t, 9> matrix) {
    // Normalised by the length of each row, so that a scaled matrix still names its form.
    const double row0 = std::hypot(static_cast<double>(matrix[0]), static_cast<double>(matrix[1]));
    const double row1 = std::hypot(static_cast<double>(matrix[3]), static_cast<double>(matrix[4]));
    if (row0 == 0 || row1 == 0) return {};
    const Linear wanted{Sign(matrix[0] / row0), Sign(matrix[1] / row0), Sign(matrix[3] / row1), Sign(matrix[4] / row1)};
    for (const bool mirrored : {false, true}) {
        for (int turns = 0; turns < 4; ++turns) {
            const VideoOrientation candidate{turns, mirrored};
            if (LinearOf(candidate) == wanted) return candidate;
        }
    }
    return {};
}

void VideoOrientation::ToDisplayMatrix(std::span<std::int32_t, 9> matrix) const {
    constexpr std::int32_t ONE = 1 << 16;
    const Linear m = LinearOf(*this);
    matrix[0] = m.a * ONE;
    matrix[1] = m.b * ONE;
    matrix[2] = 0;
    matrix[3] = m.c * ONE;
    matrix[4] = m.d * ONE;
    matrix[5] = 0;
    matrix[6] = 0;
    matrix[7] = 0;
    matrix[8] = 1 << 30;
}

void VideoOrientation::Place(int x, int y, int width, int height, int& shownX, int& shownY) const {
    const Linear m = LinearOf(*this);
    const int shownWidth = SwapsSides() ? height : width;
    const int shownHeight = SwapsSides() ? width : height;
    shownX = m.a * x + m.c * y;
    shownY = m.b * x + m.d * y;
    // A negative coefficient runs from the far side of the shown picture.
    if (m.a < 0 || m.c < 0) shownX += shownWidth - 1;
    if (m.b < 0 || m.d < 0) shownY += shownHeight - 1;
}

}  // namespace kesto::engine
