#pragma once

namespace kesto::engine {

// The box a picture is drawn in, in pixels: a picture larger than it is scaled down to fit
// inside it, keeping its proportions, before it is kept. A smaller one is kept as it is. Zero
// sides: no box, the picture is kept at its own size.
struct PictureFit {
    int width = 0;
    int height = 0;

    bool Scales() const { return width > 0 && height > 0; }
};

}  // namespace kesto::engine
