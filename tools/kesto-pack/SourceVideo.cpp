#include "tools/kesto-pack/SourceVideo.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/media/StreamFacts.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace kesto::pack {

namespace {

// Demuxers that make a "video" of a still picture or of text: such files are not videos here.
bool IsStillOrTextFormat(const std::string& name) {
    static const std::set<std::string> stills = {"image2", "tty", "gif", "apng", "webp_pipe"};
    // The suffix covers FFmpeg's demuxers for single image streams, such as "png_pipe".
    return stills.contains(name) || name.ends_with("_pipe");
}

double StreamSeconds(const AVFormatContext* format, const AVStream* stream) {
    if (stream->duration > 0) return static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    if (format->duration > 0) return static_cast<double>(format->duration) / AV_TIME_BASE;
    return 0;
}

// Less than this short of the promised length is the usual slack between header and data.
constexpr double CUT_OFF_SECONDS = 0.5;

// The stored pixels turned as the display matrix says.
engine::Texture Turned(const engine::Texture& stored, engine::VideoOrientation turn) {
    if (turn.IsUpright()) return stored;
    engine::Texture shown(turn.SwapsSides() ? stored.height : stored.width,
                          turn.SwapsSides() ? stored.width : stored.height);
    for (int y = 0; y < stored.height; ++y) {
        for (int x = 0; x < stored.width; ++x) {
            int shownX = 0, shownY = 0;
            turn.Place(x, y, stored.width, stored.height, shownX, shownY);
            std::copy_n(stored.Pixel(x, y), 4, shown.Pixel(shownX, shownY));
        }
    }
    return shown;
}

}  // namespace

// FFmpeg's free functions accept null members, so this also holds after an Open that failed
// halfway.
SourceVideo::~SourceVideo() {
    av_frame_free(&chosen);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
}

bool SourceVideo::Open(const std::filesystem::path& path, std::string& error) {
    if (auto opened = file.OpenFile(path.string()); !opened) {
        error = opened.Error();
        return false;
    }
    return Describe(path, error);
}

bool SourceVideo::Describe(const std::filesystem::path& path, std::string& error) {
    const AVFormatContext* format = file.Format();
    facts.container = format->iformat->name;
    const auto video = file.BestStream(engine::MediaFile::StreamKind::Video);
    if (!video || IsStillOrTextFormat(facts.container)) {
        error = "no video stream (" + facts.container + ")";
        return false;
    }
    stream = *video;
    const AVStream* videoStream = format->streams[stream];
    facts.videoCodec = avcodec_get_name(videoStream->codecpar->codec_id);
    facts.width = videoStream->codecpar->width;
    facts.height = videoStream->codecpar->height;
    // What the pictures' timestamps span, not what the header promises: a cut-off file is packed
    // for what it holds.
    facts.seconds = engine::StreamFacts::VideoSeconds(path.string(), stream);
    facts.cutOff = facts.seconds + CUT_OFF_SECONDS < StreamSeconds(format, videoStream);
    facts.orientation = engine::StreamFacts::Orientation(videoStream);
    facts.pixelAspect = engine::StreamFacts::PixelAspect(file.Format(), file.Format()->streams[stream]);
    if (const auto audio = file.BestStream(engine::MediaFile::StreamKind::Audio)) {
        facts.audioCodec = avcodec_get_name(format->streams[*audio]->codecpar->codec_id);
    }
    if (facts.width <= 0 || facts.height <= 0 || !(facts.seconds > 0)) {
        error = "the video has no size or no length";
        return false;
    }
    auto opened = file.OpenDecoder(stream, engine::MediaFile::Threading::Automatic);
    if (!opened) {
        error = opened.Error();
        return false;
    }
    decoder = *opened;
    packet = av_packet_alloc();
    frame = av_frame_alloc();
    chosen = av_frame_alloc();
    return true;
}

std::optional<engine::Texture> SourceVideo::PictureAt(double seconds, std::string& error) {
    if (!decoder) {
        error = "the video is not open";
        return std::nullopt;
    }
    AVFormatContext* format = file.Format();
    const AVStream* videoStream = format->streams[stream];
    const double clamped = std::clamp(seconds, 0.0, facts.seconds);
    const std::int64_t start = videoStream->start_time == AV_NOPTS_VALUE ? 0 : videoStream->start_time;
    // At 4.5 seconds, with a time base of 1/90000 and a start of 3000, the target is 3000 + 405000
    // = 408000.
    const auto target = start + static_cast<std::int64_t>(std::llround(clamped / av_q2d(videoStream->time_base)));
    // A failed seek (a file without an index) leaves the reading position as it was; decoding
    // from there still finds the picture when it lies ahead, so it is not an error by itself.
    if (av_seek_frame(format, stream, target, AVSEEK_FLAG_BACKWARD) >= 0) avcodec_flush_buffers(decoder);
    // Emptied so that DecodeUpTo's width check cannot take the last call's picture for a new one.
    av_frame_unref(chosen);
    if (!DecodeUpTo(target, error)) return std::nullopt;
    auto texture = ToTexture(chosen);
    if (!texture) error = "the picture cannot be converted to RGBA";
    return texture;
}

bool SourceVideo::DecodeUpTo(std::int64_t target, std::string& error) {
    AVFormatContext* format = file.Format();
    bool draining = false;
    while (true) {
        // Pictures are asked for before more data is sent, so the decoder has room whenever a
        // packet goes in.
        int received = avcodec_receive_frame(decoder, frame);
        if (received == 0) {
            av_frame_unref(chosen);
            av_frame_move_ref(chosen, frame);
            // With pictures at 0, 40 and 80 and a target of 50, this stops at 80. A picture
            // without a timestamp is kept but cannot end the search.
            if (chosen->best_effort_timestamp != AV_NOPTS_VALUE && chosen->best_effort_timestamp >= target) return true;
            continue;
        }
        if (received == AVERROR_EOF) break;
        if (received != AVERROR(EAGAIN)) {
            error = engine::MediaFile::ErrorText(received);
            return false;
        }
        if (draining) break;
        const int read = av_read_frame(format, packet);
        if (read < 0) {
            // The null packet makes the decoder hand out the pictures it still holds; after them
            // it reports the end, which leaves the loop.
            draining = true;
            avcodec_send_packet(decoder, nullptr);
            continue;
        }
        if (packet->stream_index == stream) {
            const int sent = avcodec_send_packet(decoder, packet);
            if (sent < 0 && sent != AVERROR(EAGAIN)) {
                av_packet_unref(packet);
                error = engine::MediaFile::ErrorText(sent);
                return false;
            }
        }
        av_packet_unref(packet);
    }
    // The data ended first: the last picture is the one on screen at the end.
    if (chosen->width > 0) {
        // The decoder stays drained; a later seek flushes it again.
        avcodec_flush_buffers(decoder);
        return true;
    }
    error = "no picture decodes";
    return false;
}

// At the shape the video is seen in: wide pixels widened, and turned as the display matrix says.
std::optional<engine::Texture> SourceVideo::ToTexture(const AVFrame* picture) {
    const int width = std::max(1, static_cast<int>(std::lround(picture->width * facts.pixelAspect)));
    engine::Texture texture(width, picture->height);
    if (!converter.Convert(picture, width, picture->height, texture.pixels)) return std::nullopt;
    return Turned(texture, facts.orientation);
}

}  // namespace kesto::pack
