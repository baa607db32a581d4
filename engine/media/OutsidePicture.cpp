/*
 * Recognises PNG and JPEG data by its first bytes, reads the size from the header and decodes to
 * RGBA pixels that fit a given box. Decode checks the signature, the byte count, the header and
 * the pixel limit in that order, and only then calls a reader's Read, which allocates the texture.
 * PNG is decoded at full size and JPEG possibly at a reduced one; ScaledTo then brings either to
 * the size FittedSize gives. The pixel limit is the one piece of state shared between calls.
 */
#include "engine/media/OutsidePicture.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>

extern "C" {
#include <libavutil/frame.h>
}

#include "engine/media/PictureConverter.h"

namespace kesto::engine {

namespace {

// Atomic, so the limit can be changed while other threads decode. A picture that has already
// passed its check is not affected by a later change.
std::atomic<std::uint64_t> pixelLimit{OutsidePicture::DEFAULT_PIXEL_LIMIT};

constexpr std::uint8_t PNG_SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t JPEG_SIGNATURE[] = {0xFF, 0xD8, 0xFF};

// N is taken from the array itself. The length is compared first, so input shorter than the
// signature, or empty, is never read.
template <std::size_t N>
bool StartsWith(std::span<const std::uint8_t> bytes, const std::uint8_t (&signature)[N]) {
    return bytes.size() >= N && std::memcmp(bytes.data(), signature, N) == 0;
}

// Each side is widened before the multiplication: 65536 x 65536 is 4294967296, which does not fit
// in a 32-bit int.
std::uint64_t Pixels(OutsidePicture::Size size) {
    return static_cast<std::uint64_t>(size.width) * static_cast<std::uint64_t>(size.height);
}

Failure TooLarge(OutsidePicture::Size size) {
    return Failure{"Picture refused: " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                   " is more than " + std::to_string(OutsidePicture::PixelLimit()) + " pixels"};
}

// A libpng reader on `bytes` whose header has been read; it frees itself.
class PngReader {
public:
    // libpng wants the structure zeroed and its version set before this call. It keeps a pointer
    // to `bytes` rather than a copy, so they must stay alive until Read is done.
    explicit PngReader(std::span<const std::uint8_t> bytes) {
        image_.version = PNG_IMAGE_VERSION;
        opened_ = png_image_begin_read_from_memory(&image_, bytes.data(), bytes.size()) != 0;
    }
    ~PngReader() { png_image_free(&image_); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    bool Opened() const { return opened_; }
    std::string Message() const { return image_.message; }
    // The header's sides are unsigned 32-bit numbers. Capping them at INT32_MAX keeps them from
    // turning negative as int, which would upset the pixel count compared with the limit.
    OutsidePicture::Size Size() const {
        return {static_cast<int>(std::min<png_uint_32>(image_.width, INT32_MAX)),
                static_cast<int>(std::min<png_uint_32>(image_.height, INT32_MAX))};
    }

    // Call it once, after Opened and the limit check: finishing the read also releases libpng's
    // state. Whatever form the file stores, libpng converts it to the RGBA format set here; a row
    // stride of 0 means tightly packed rows, as Texture holds them.
    Result<Texture> Read() {
        image_.format = PNG_FORMAT_RGBA;
        Texture texture(static_cast<int>(image_.width), static_cast<int>(image_.height));
        if (!png_image_finish_read(&image_, nullptr, texture.pixels.data(), 0, nullptr)) {
            return Failure{"Picture decode failed: " + Message()};
        }
        return texture;
    }

private:
    png_image image_{};
    bool opened_ = false;
};

// A TurboJPEG decompressor; it frees itself.
class JpegReader {
public:
    JpegReader() : handle_(tjInitDecompress()) {}
    ~JpegReader() {
        if (handle_) tjDestroy(handle_);
    }
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    std::optional<OutsidePicture::Size> ReadHeader(std::span<const std::uint8_t> bytes) {
        int width = 0, height = 0, subsampling = 0, colorspace = 0;
        // A handle that could not be created is reported the same way as an unreadable header.
        if (!handle_ || tjDecompressHeader3(handle_, bytes.data(), static_cast<unsigned long>(bytes.size()), &width,
                                            &height, &subsampling, &colorspace) != 0) {
            return std::nullopt;
        }
        return OutsidePicture::Size{width, height};
    }

    std::string Message() const { return tjGetErrorStr2(handle_); }

    // Decodes at the smallest of the decoder's own scales (1/8 to 1) that is still at least as
    // large as `wanted`: far less memory and work for a large picture, and no loss, since the
    // picture is then scaled down to `wanted` anyway.
    Result<Texture> Read(std::span<const std::uint8_t> bytes, OutsidePicture::Size size, OutsidePicture::Size wanted) {
        const tjscalingfactor scale = ScaleFor(size, wanted);
        // TJSCALED rounds up just as the decoder does, so the texture has exactly the size that is
        // written. The pitch of 0 below means rows without padding.
        Texture texture(TJSCALED(size.width, scale), TJSCALED(size.height, scale));
        // At most as many progressive scans as a real picture has: a file made of endless scans
        // would keep the decoder busy for minutes.
        const int done =
            tjDecompress2(handle_, bytes.data(), static_cast<unsigned long>(bytes.size()), texture.pixels.data(),
                          texture.width, 0, texture.height, TJPF_RGBA, TJFLAG_LIMITSCANS);
        // A warning (a picture cut short, say) still gives every row that was there.
        if (done != 0 && tjGetErrorCode(handle_) != TJERR_WARNING) {
            return Failure{"Picture decode failed: " + Message()};
        }
        return texture;
    }

private:
    // For 4000x3000 wanted at 1000x750, 1/4 gives exactly that size and is chosen, while 1/8 gives
    // 500x375 and is too small. Without a wanted size, or without a list of factors, the scale
    // stays 1/1.
    static tjscalingfactor ScaleFor(OutsidePicture::Size size, OutsidePicture::Size wanted) {
        tjscalingfactor best{1, 1};
        if (wanted.width <= 0 || wanted.height <= 0) return best;
        int count = 0;
        const tjscalingfactor* factors = tjGetScalingFactors(&count);
        for (int i = 0; factors && i < count; ++i) {
            const tjscalingfactor f = factors[i];
            // Compares the fractions by cross-multiplying, so no rounding is involved. Only a
            // smaller scale replaces the best one, which makes the order of the list irrelevant.
            const bool smaller = f.num * best.denom < best.num * f.denom;
            const bool largeEnough =
                TJSCALED(size.width, f) >= wanted.width && TJSCALED(size.height, f) >= wanted.height;
            if (f.num <= f.denom && smaller && largeEnough) best = f;
        }
        return best;
    }

    tjhandle handle_;
};

// `picture` scaled down to `size` (no copy when it already has that size).
Result<Texture> ScaledTo(Texture picture, OutsidePicture::Size size) {
    if (picture.width == size.width && picture.height == size.height) return picture;
    // The frame only borrows the pixels of `picture`: it has no buffer reference, so av_frame_free
    // leaves them alone. `picture` must therefore live until Convert returns.
    AVFrame* source = av_frame_alloc();
    if (!source) return Failure{"Picture scaling failed: out of memory"};
    source->format = AV_PIX_FMT_RGBA;
    source->width = picture.width;
    source->height = picture.height;
    source->data[0] = picture.pixels.data();
    source->linesize[0] = picture.width * 4;
    Texture scaled(size.width, size.height);
    PictureConverter converter;
    const bool converted = converter.Convert(source, size.width, size.height, scaled.pixels);
    av_frame_free(&source);
    if (!converted) return Failure{"Picture scaling failed"};
    return scaled;
}

}  // namespace

// A limit of 0 becomes 1.
void OutsidePicture::SetPixelLimit(std::uint64_t pixels) { pixelLimit = std::max<std::uint64_t>(pixels, 1); }

std::uint64_t OutsidePicture::PixelLimit() { return pixelLimit; }

// The pixel limit is not applied here, so a size can be returned for a picture that Decode would
// refuse.
std::optional<OutsidePicture::Size> OutsidePicture::ReadSize(std::span<const std::uint8_t> bytes) {
    if (StartsWith(bytes, PNG_SIGNATURE)) {
        PngReader reader(bytes);
        if (reader.Opened()) return reader.Size();
        return std::nullopt;
    }
    if (StartsWith(bytes, JPEG_SIGNATURE)) return JpegReader().ReadHeader(bytes);
    return std::nullopt;
}

OutsidePicture::Size OutsidePicture::FittedSize(Size size, PictureFit fit) {
    if (!fit.Scales() || (size.width <= fit.width && size.height <= fit.height)) return size;
    // The tighter side decides: 4000x1000 in a 500x500 box gives min(0.125, 0.5) = 0.125 and so
    // 500x125.
    const double scale =
        std::min(static_cast<double>(fit.width) / size.width, static_cast<double>(fit.height) / size.height);
    // A very flat picture could round to nothing: 5000x2 in 100x100 has the scale 0.02, and 2 x
    // 0.02 rounds to 0, so the side is raised to 1.
    const auto side = [scale](int length) { return std::max(1, static_cast<int>(std::lround(length * scale))); };
    return {std::min(side(size.width), fit.width), std::min(side(size.height), fit.height)};
}

Result<Texture> OutsidePicture::Decode(std::span<const std::uint8_t> bytes, PictureFit fit) {
    const bool png = StartsWith(bytes, PNG_SIGNATURE);
    if (!png && !StartsWith(bytes, JPEG_SIGNATURE)) {
        return Failure{"Picture decode failed: not a PNG or JPEG picture"};
    }
    // Checked before the JPEG reader casts the size to unsigned long, which has only 32 bits on
    // some platforms.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return Failure{"Picture decode failed: too many bytes"};

    Result<Texture> decoded = Failure{""};
    Size size;
    if (png) {
        PngReader reader(bytes);
        if (!reader.Opened()) return Failure{"Picture decode failed: " + reader.Message()};
        size = reader.Size();
        // Exactly the limit still passes: by default 4096x4096 is decoded and 4097x4096 is
        // refused.
        if (Pixels(size) > PixelLimit()) return TooLarge(size);
        decoded = reader.Read();
    } else {
        JpegReader reader;
        const auto header = reader.ReadHeader(bytes);
        if (!header) return Failure{"Picture decode failed: " + reader.Message()};
        size = *header;
        if (Pixels(size) > PixelLimit()) return TooLarge(size);
        decoded = reader.Read(bytes, size, FittedSize(size, fit));
    }
    if (!decoded) return decoded;
    // The target comes from the header's size, not from the decoded one, so a reduced JPEG ends at
    // the same size as a PNG would. A 3000x2000 JPEG in a 1000x1000 box may be decoded at 3/8, as
    // 1125x750, and is then scaled to 1000x667.
    return ScaledTo(std::move(*decoded), FittedSize(size, fit));
}

}  // namespace kesto::engine
