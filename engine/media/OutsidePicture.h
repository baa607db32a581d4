#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/core/Result.h"
#include "engine/media/PictureFit.h"
#include "engine/media/Texture.h"

namespace kesto::engine {

// Pictures that come from outside the app (a server's promo pictures, an ad's picture, the
// device's cache of them). A header can claim any size, and a decoder allocates the whole
// picture before it reads a pixel, so the size is read from the header first and a picture of
// more pixels than the limit is refused before any pixel memory is taken. Only PNG and JPEG
// are taken: those are the forms whose size is read here. Any thread.
class OutsidePicture {
public:
    struct Size {
        int width = 0;
        int height = 0;
    };

    // 4096 x 4096: about 40 times the largest picture the app draws on a 1920x1080 screen (a
    // promoted app's image, 720x540), so a server's picture of a few times that size is still
    // taken and scaled; decoding it takes at most 64 MiB for a moment.
    static constexpr std::uint64_t DEFAULT_PIXEL_LIMIT = 4096ull * 4096ull;

    // The most pixels (width x height) a picture from outside may have; at least 1.
    static void SetPixelLimit(std::uint64_t pixels);
    static std::uint64_t PixelLimit();

    // The size a PNG or JPEG header states; absent for anything else or a broken header.
    static std::optional<Size> ReadSize(std::span<const std::uint8_t> bytes);

    // PNG or JPEG bytes to RGBA pixels, scaled down to fit `fit`. Fails for another form, a
    // picture past the pixel limit (nothing allocated for its pixels) or bytes that do not decode.
    static Result<Texture> Decode(std::span<const std::uint8_t> bytes, PictureFit fit = {});

    // The size a picture of `size` is kept at inside `fit`: its own when it fits (or there is no
    // box), else scaled down keeping its proportions, each side at least 1.
    static Size FittedSize(Size size, PictureFit fit);
};

}  // namespace kesto::engine
