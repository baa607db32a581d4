/*
 * Both loaders open a MediaFile, from a path or from memory, and pass it to DecodeAll, which pulls
 * packets through the decoder and the resampler into one growing sample vector. That vector is
 * then moved into an immutable shared clip. A failure at either step leaves its reason in the same
 * error string, which the loader logs before returning nullptr.
 */
#include "engine/media/AudioClip.h"

#include "engine/media/AudioFormat.h"
#include "engine/media/AudioResampler.h"
#include "engine/core/Log.h"
#include "engine/media/MediaFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace kesto::engine {

namespace {

// Decodes the best audio stream of an opened file to the end. Returns false with `error` set
// when there is no audio or it cannot be decoded at all.
bool DecodeAll(const MediaFile& file, std::vector<float>& samples, std::string& error) {
    const auto stream = file.BestStream(MediaFile::StreamKind::Audio);
    if (!stream) {
        error = "no audio stream";
        return false;
    }
    AVCodecContext* decoder = file.OpenDecoder(*stream, MediaFile::Threading::Single, error);
    if (!decoder) return false;
    AudioResampler resampler;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    bool ok = true;
    auto receiveFrames = [&] {
        // A negative result means the decoder wants more input, is finished or failed on this
        // data; each simply ends this round.
        while (ok && avcodec_receive_frame(decoder, frame) >= 0) {
            ok = resampler.Convert(frame, samples, error);
            av_frame_unref(frame);
        }
    };
    while (ok && av_read_frame(file.Format(), packet) >= 0) {
        // A damaged packet costs only its own samples; the rest of the clip still plays.
        if (packet->stream_index == *stream) avcodec_send_packet(decoder, packet);
        av_packet_unref(packet);
        receiveFrames();
    }
    // A null packet switches the decoder to draining, so the frames it held back for delay come
    // out in the next receiveFrames.
    avcodec_send_packet(decoder, nullptr);
    receiveFrames();
    // Only after the last decoded frame has gone in, or the resampler's tail would land in the
    // middle of the sound.
    if (ok) resampler.Flush(samples);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    return ok;
}

}  // namespace

AudioClip::AudioClip(std::string clipName, std::vector<float> clipSamples)
    : name(std::move(clipName)), samples(std::move(clipSamples)) {}

// 72000 sample frames give 72000 / 48000 = 1.5 seconds.
double AudioClip::Length() const { return static_cast<double>(FrameCount()) / AudioFormat::SAMPLE_RATE; }

std::shared_ptr<const AudioClip> AudioClip::LoadFile(const std::filesystem::path& path) {
    MediaFile file;
    std::string error;
    std::vector<float> samples;
    // DecodeAll runs only if opening succeeded, so the error always belongs to the first step that
    // failed.
    if (!file.OpenFile(path.string(), error) || !DecodeAll(file, samples, error)) {
        Log::Error("[audio] cannot load clip " + path.string() + ": " + error);
        return nullptr;
    }
    return std::make_shared<const AudioClip>(path.stem().string(), std::move(samples));
}

std::shared_ptr<const AudioClip> AudioClip::LoadBytes(std::span<const std::uint8_t> bytes, std::string name) {
    MediaFile file;
    std::string error;
    std::vector<float> samples;
    if (!file.OpenBytes(bytes, error) || !DecodeAll(file, samples, error)) {
        Log::Error("[audio] cannot load clip " + name + ": " + error);
        return nullptr;
    }
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples));
}

}  // namespace kesto::engine
