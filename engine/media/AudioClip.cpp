#include "engine/media/AudioClip.h"

#include "engine/core/Log.h"
#include "engine/media/AudioFormat.h"
#include "engine/media/AudioResampler.h"
#include "engine/media/MediaFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace kesto::engine {

namespace {

// The samples of the best audio stream of an opened file, decoded to the end; fails when there is
// no audio or it cannot be decoded at all.
Result<std::vector<float>> DecodeAll(const MediaFile& file) {
    const auto stream = file.BestStream(MediaFile::StreamKind::Audio);
    if (!stream) return Failure{"no audio stream"};
    auto opened = file.OpenDecoder(*stream, MediaFile::Threading::Single);
    if (!opened) return opened.PassOn();
    AVCodecContext* decoder = *opened;
    AudioResampler resampler;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::vector<float> samples;
    Result<> converted;
    auto receiveFrames = [&] {
        while (converted && avcodec_receive_frame(decoder, frame) >= 0) {
            converted = resampler.Convert(frame, samples);
            av_frame_unref(frame);
        }
    };
    while (converted && av_read_frame(file.Format(), packet) >= 0) {
        // A damaged packet costs only its own samples; the rest of the clip still plays.
        if (packet->stream_index == *stream) avcodec_send_packet(decoder, packet);
        av_packet_unref(packet);
        receiveFrames();
    }
    avcodec_send_packet(decoder, nullptr);
    receiveFrames();
    if (converted) resampler.Flush(samples);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    if (!converted) return converted.PassOn();
    return samples;
}

// The clip decoded from an opened file, or a failure.
Result<std::vector<float>> DecodeOpened(const MediaFile& file, const Result<>& opened) {
    if (!opened) return opened.PassOn();
    return DecodeAll(file);
}

}  // namespace

AudioClip::AudioClip(std::string clipName, std::vector<float> clipSamples)
    : name(std::move(clipName)), samples(std::move(clipSamples)) {}

// 72000 sample frames give 72000 / 48000 = 1.5 seconds.
double AudioClip::Length() const { return static_cast<double>(FrameCount()) / AudioFormat::SAMPLE_RATE; }

std::shared_ptr<const AudioClip> AudioClip::LoadFile(const std::filesystem::path& path) {
    MediaFile file;
    auto samples = DecodeOpened(file, file.OpenFile(path.string()));
    if (!samples) {
        Log::Error("[audio] cannot load clip " + path.string() + ": " + samples.Error());
        return nullptr;
    }
    return std::make_shared<const AudioClip>(path.stem().string(), std::move(*samples));
}

std::shared_ptr<const AudioClip> AudioClip::LoadBytes(std::span<const std::uint8_t> bytes, std::string name) {
    MediaFile file;
    auto samples = DecodeOpened(file, file.OpenBytes(bytes));
    if (!samples) {
        Log::Error("[audio] cannot load clip " + name + ": " + samples.Error());
        return nullptr;
    }
    return std::make_shared<const AudioClip>(std::move(name), std::move(*samples));
}

}  // namespace kesto::engine
