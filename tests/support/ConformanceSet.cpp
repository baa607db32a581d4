/*
 * Makes the conformance files on first use and reads their marks back out of decoded pictures and
 * sound. Mark positions are fractions of the upright content; they are mapped through the turn to
 * a shown pixel, whose grey is then judged as a digit or as white. PictureSeconds and BeepSeconds
 * decode a file from its start and stop at the first match, so their answer is the earliest time.
 */
#include "tests/support/ConformanceSet.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <stdexcept>

#include "engine/media/AudioFormat.h"
#include "engine/media/AudioResampler.h"
#include "engine/media/MediaFile.h"
#include "engine/media/PictureConverter.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestVideos.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace kesto::testing {

namespace fs = std::filesystem;
using engine::VideoOrientation;

namespace {

// 16 + 12 * digit in limited-range luma is 12 * 255 / 219 per digit in full-range RGB.
constexpr double GREY_PER_DIGIT = 12.0 * 255.0 / 219.0;

// Averages red, green and blue of one pixel and ignores alpha. Nothing is checked here: the caller
// must pass a point inside the picture and a buffer of four bytes a pixel.
int GreyAt(const std::vector<std::uint8_t>& rgba, int width, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
    return (rgba[at] + rgba[at + 1] + rgba[at + 2]) / 3;
}

// The shown pixel of the content's point (fx, fy), given as fractions of the content's size.
void Shown(double fx, double fy, int width, int height, VideoOrientation turn, int& x, int& y) {
    // The fractions belong to the content before turning, so a quarter turn swaps the sides first.
    // A picture shown 720 wide and 1280 high has content 1280 by 720, and fy 0.25 is content row
    // 180, which Place then maps to the shown pixel.
    const int contentWidth = turn.SwapsSides() ? height : width;
    const int contentHeight = turn.SwapsSides() ? width : height;
    turn.Place(static_cast<int>(fx * contentWidth), static_cast<int>(fy * contentHeight), contentWidth, contentHeight,
               x, y);
}

std::optional<int> Digit(int grey) {
    const double digit = grey / GREY_PER_DIGIT;
    // Compression shifts greys a little, so up to 0.35 of a step is accepted. Grey 140 is 10.02
    // steps and reads as 10; 147 is 10.52 and is refused as lying between two digits; full white,
    // 255, is 18.25 and is out of range.
    if (std::abs(digit - std::round(digit)) > 0.35 || digit < -0.4 || digit > 15.4) return std::nullopt;
    return static_cast<int>(std::lround(digit));
}

// Calls `onPicture(seconds, rgba, width, height)` for every decoded picture, in order shown.
template <typename OnPicture>
void EachPicture(const fs::path& file, OnPicture onPicture) {
    // A file that cannot be opened, or has no video stream or decoder, yields no call at all, so
    // callers see the same result as for a picture that was not found.
    engine::MediaFile media;
    if (!media.OpenFile(file.string())) return;
    const auto index = media.BestStream(engine::MediaFile::StreamKind::Video);
    if (!index) return;
    auto opened = media.OpenDecoder(*index, engine::MediaFile::Threading::Single);
    if (!opened) return;
    AVCodecContext* decoder = *opened;
    const AVStream* stream = media.Format()->streams[*index];
    engine::PictureConverter converter;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    bool stop = false;
    const auto drain = [&] {
        // A nonzero result means the decoder wants more input or has ended; either way the loop
        // returns to the reader. The callback's true sets stop, which ends both loops.
        while (!stop && avcodec_receive_frame(decoder, frame) == 0) {
            std::vector<std::uint8_t> rgba(static_cast<std::size_t>(frame->width) * frame->height * 4);
            converter.Convert(frame, frame->width, frame->height, rgba);
            // Timestamps count in units of the stream's time base: 5120 at 1/12800 is 0.4 seconds.
            const double seconds = frame->best_effort_timestamp * av_q2d(stream->time_base);
            stop = onPicture(seconds, rgba, frame->width, frame->height);
            av_frame_unref(frame);
        }
    };
    while (!stop && av_read_frame(media.Format(), packet) >= 0) {
        if (packet->stream_index == *index) avcodec_send_packet(decoder, packet);
        av_packet_unref(packet);
        drain();
    }
    // The null packet tells the decoder that the input is over, so that it hands out pictures it
    // still holds back for reordering. Without it the last pictures of a file could be missed.
    // After an early stop the following drain does nothing.
    avcodec_send_packet(decoder, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
}

}  // namespace

// The set is made once per build and script, not once per test process: ctest runs every test
// in a process of its own, side by side. The folder is named after the script's text, so a
// changed script makes a fresh set, and a lock keeps two processes from making it at once.
fs::path ConformanceSet::File(const std::string& name) {
    static std::once_flag made;
    static fs::path folder;
    // If the body throws, call_once does not count as done, and the next call of File() tries
    // again.
    std::call_once(made, [] {
        const std::string script = std::string(KESTO_SOURCE_DIR) + "/tests/support/make-conformance-set.sh";
        std::ifstream in(script);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // KESTO_CONFORMANCE_LARGE=1 makes and checks the long, large set instead (a run by hand).
        const bool large = std::getenv("KESTO_CONFORMANCE_LARGE") != nullptr;
        folder = fs::path(KESTO_BUILD_DIR) /
                 ((large ? "conformance-large-" : "conformance-") + std::to_string(std::hash<std::string>{}(text)));
        const std::string lock = folder.string() + ".lock";
        std::vector<std::string> command = {"flock", lock, "bash", script, folder.string()};
        if (large) command.push_back("--large");
        if (ChildProcess::Run(command, ChildProcess::Output::Inherit) != 0) {
            throw std::runtime_error("the conformance set could not be made");
        }
    });
    return folder / name;
}

std::optional<int> ConformanceSet::FrameNumber(const std::vector<std::uint8_t>& rgba, int width, int height,
                                               VideoOrientation turn) {
    // Guards the unchecked pixel reads below against a short buffer.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) return std::nullopt;
    int x = 0, y = 0;
    Shown(0.7, 0.25, width, height, turn, x, y);
    const auto high = Digit(GreyAt(rgba, width, x, y));
    Shown(0.7, 0.75, width, height, turn, x, y);
    const auto low = Digit(GreyAt(rgba, width, x, y));
    if (!high || !low) return std::nullopt;
    // The upper band is the high hexadecimal digit, the lower band the low one. Frame 25 shows 1
    // (grey about 14) above 9 (grey about 126), and 1 * 16 + 9 gives 25. Two digits reach 255 at
    // most.
    return *high * 16 + *low;
}

bool ConformanceSet::SquareWhereTurnPutsIt(const std::vector<std::uint8_t>& rgba, int width, int height,
                                           VideoOrientation turn) {
    // The middle of the square (an eighth of the content's width wide) and the same spot in the
    // other three corners.
    int whiteCorners = 0;
    bool expectedIsWhite = false;
    for (const auto& [fx, fy] :
         {std::pair{0.04, 0.05}, std::pair{0.96, 0.05}, std::pair{0.04, 0.95}, std::pair{0.96, 0.95}}) {
        int x = 0, y = 0;
        Shown(fx, fy, width, height, turn, x, y);
        const bool white = GreyAt(rgba, width, x, y) > 200;
        whiteCorners += white;
        if (fx < 0.5 && fy < 0.5) expectedIsWhite = white;
    }
    // Counting all four corners matters: an entirely white picture has the expected corner white
    // too, but counts four and fails.
    return expectedIsWhite && whiteCorners == 1;
}

std::optional<double> ConformanceSet::PictureSeconds(const fs::path& file, int number) {
    std::optional<double> found;
    EachPicture(file, [&](double seconds, const std::vector<std::uint8_t>& rgba, int width, int height) {
        // Pictures of a transcoded file are turned already; find the number whichever way.
        for (int turns = 0; turns < 4 && !found; ++turns) {
            // An unreadable picture gives nullopt, which never equals a number, so the search
            // simply goes on.
            if (FrameNumber(rgba, width, height, VideoOrientation{turns, false}) == number) found = seconds;
        }
        return found.has_value();
    });
    return found;
}

std::optional<double> ConformanceSet::BeepSeconds(const fs::path& file) {
    engine::MediaFile media;
    if (!media.OpenFile(file.string())) return std::nullopt;
    const auto index = media.BestStream(engine::MediaFile::StreamKind::Audio);
    if (!index) return std::nullopt;
    auto opened = media.OpenDecoder(*index, engine::MediaFile::Threading::Single);
    if (!opened) return std::nullopt;
    AVCodecContext* decoder = *opened;
    const AVStream* stream = media.Format()->streams[*index];
    engine::AudioResampler resampler;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::optional<double> beep;
    while (!beep && av_read_frame(media.Format(), packet) >= 0) {
        if (packet->stream_index == *index) avcodec_send_packet(decoder, packet);
        av_packet_unref(packet);
        while (!beep && avcodec_receive_frame(decoder, frame) == 0) {
            std::vector<float> samples;
            const double start = frame->best_effort_timestamp * av_q2d(stream->time_base);
            if (resampler.Convert(frame, samples)) {
                for (std::size_t i = 0; i < samples.size(); ++i) {
                    if (std::abs(samples[i]) > 0.1f) {
                        // Samples of the channels are interleaved, so the whole-number division
                        // turns a sample index into a frame index. With two channels at 48000 Hz,
                        // index 961 is frame 480, which is 0.01 seconds after the start of this
                        // decoded block.
                        beep = start + static_cast<double>(i / engine::AudioFormat::CHANNELS) /
                                           engine::AudioFormat::SAMPLE_RATE;
                        break;
                    }
                }
            }
            av_frame_unref(frame);
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    return beep;
}

}  // namespace kesto::testing
