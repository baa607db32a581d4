#include "engine/media/StreamFacts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

#include "engine/media/MediaFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace kesto::engine {

namespace {

// How far from the announced end the first look starts; each further look doubles it.
constexpr double FIRST_LOOK_SECONDS = 2.0;

// The end (timestamp plus duration, in the stream's time base) of the latest video packet read
// from the current position to the end of the data; INT64_MIN when none was read.
std::int64_t LatestEndFromHere(AVFormatContext* format, int streamIndex) {
    AVStream* stream = format->streams[streamIndex];
    // Some containers give packets no duration; a picture then lasts one frame of the stream's rate.
    const AVRational rate = av_guess_frame_rate(format, stream, nullptr);
    const std::int64_t oneFrame =
        rate.num > 0 ? std::max<std::int64_t>(1, av_rescale_q(1, av_inv_q(rate), stream->time_base)) : 0;
    std::int64_t latest = INT64_MIN;
    AVPacket* packet = av_packet_alloc();
    if (!packet) return latest;
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == streamIndex) {
            const std::int64_t time = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            const std::int64_t lasts = packet->duration > 0 ? packet->duration : oneFrame;
            if (time != AV_NOPTS_VALUE) latest = std::max(latest, time + lasts);
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return latest;
}

double AnnouncedSeconds(const AVFormatContext* format, const AVStream* stream) {
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) return stream->duration * av_q2d(stream->time_base);
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0) return format->duration / double(AV_TIME_BASE);
    return 0;
}

}  // namespace

VideoOrientation StreamFacts::Orientation(const AVStream* stream) {
    std::size_t size = 0;
    const std::uint8_t* data = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!data || size < 9 * sizeof(std::int32_t)) return {};
    std::int32_t matrix[9];
    std::copy_n(reinterpret_cast<const std::int32_t*>(data), 9, matrix);
    return VideoOrientation::FromDisplayMatrix(std::span<const std::int32_t, 9>(matrix));
}

double StreamFacts::PixelAspect(AVFormatContext* format, AVStream* stream) {
    const AVRational ratio = av_guess_sample_aspect_ratio(format, stream, nullptr);
    if (ratio.num <= 0 || ratio.den <= 0) return 1.0;
    return av_q2d(ratio);
}

double StreamFacts::VideoSeconds(const std::string& path, int streamIndex) {
    MediaFile file;
    if (!file.OpenFile(path) || streamIndex < 0 || streamIndex >= static_cast<int>(file.Format()->nb_streams)) return 0;
    AVFormatContext* format = file.Format();
    AVStream* stream = format->streams[streamIndex];
    const double announced = AnnouncedSeconds(format, stream);
    const std::int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    const double timeBase = av_q2d(stream->time_base);
    std::int64_t latest = INT64_MIN;
    // Looks back from the announced end, further each time, until a packet is really there: a
    // file cut off short of its index finds its true end within a few looks.
    for (double back = FIRST_LOOK_SECONDS; latest == INT64_MIN; back *= 2) {
        const double from = std::max(0.0, announced - back);
        const auto target = start + static_cast<std::int64_t>(from / timeBase);
        if (av_seek_frame(format, streamIndex, target, AVSEEK_FLAG_BACKWARD) < 0) break;
        latest = LatestEndFromHere(format, streamIndex);
        if (from <= 0) break;
    }
    if (latest == INT64_MIN) return announced;
    return std::max(0.0, (latest - start) * timeBase);
}

}  // namespace kesto::engine
