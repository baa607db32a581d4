#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/media/AudioResampler.h"
#include "engine/media/MediaFile.h"
#include "engine/media/VideoOrientation.h"
#include "tools/kesto-pack/SourceVideo.h"

extern "C" {
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;
}

namespace kesto::pack {

// The forms the content server delivers: H.264 and AAC in MP4, VP9 and Opus in WebM.
enum class Delivery { Mp4, Webm };

// Re-encodes one video (its best picture and sound streams; others are dropped) into a
// delivery form. Pictures keep their size (rounded down to even numbers), pixel shape and
// timing, and are turned upright as the display matrix says (the output has none); sound
// becomes 48 kHz stereo and keeps its place against the picture. A file whose data ends early
// gives what decodes. One thread; one object per file.
class Transcoder {
public:
    // Called with the share of the video done so far, 0 to 1.
    using Progress = std::function<void(double)>;

    static const char* ExtensionOf(Delivery delivery);
    // Whether the file can be delivered as it is: the delivery's container (judged by the
    // demuxer and the file's extension) and codecs, or no sound at all.
    static bool IsAlreadyIn(const VideoFacts& facts, const std::filesystem::path& path, Delivery delivery);

    Transcoder() = default;
    ~Transcoder();
    Transcoder(const Transcoder&) = delete;
    Transcoder& operator=(const Transcoder&) = delete;

    // Writes `target` in the delivery form. The result is written beside the target and renamed,
    // so a failed or cut-short run leaves no half file under its name. False and the reason on
    // failure.
    bool Run(const std::filesystem::path& source, const std::filesystem::path& target, Delivery delivery,
             const Progress& progress, std::string& error);

private:
    bool OpenInput(const std::filesystem::path& source, std::string& error);
    bool OpenOutput(const std::filesystem::path& partFile, Delivery delivery, std::string& error);
    bool AddVideoEncoder(Delivery delivery, std::string& error);
    bool AddAudioEncoder(Delivery delivery, std::string& error);
    bool Convert(const Progress& progress, std::string& error);
    bool DecodePacket(AVCodecContext* decoder, const AVPacket* packet, const Progress& progress, std::string& error);
    bool EncodePicture(const AVFrame* picture, std::string& error);
    // Converts to the encoder's format, telling the converter the picture's own colour standard
    // and range (full-range sources stay as bright).
    bool Scale(const AVFrame* picture, std::string& error);
    bool EncodeSound(const AVFrame* sound, std::string& error);
    // Encodes whole encoder frames of the pending samples; with `final`, pads the rest to one.
    bool EncodePendingSamples(bool final, std::string& error);
    // Sends a frame (null: the end) to an encoder and writes every packet it gives back.
    bool Encode(AVCodecContext* encoder, AVStream* stream, const AVFrame* input, std::string& error);

    engine::MediaFile input;
    int videoIndex = -1;
    int audioIndex = -1;
    AVCodecContext* videoDecoder = nullptr;
    AVCodecContext* audioDecoder = nullptr;
    double seconds = 0;
    // The earlier of the two streams' starts, in AV_TIME_BASE units: both keep their distance
    // from it, so the sound stays where it was against the picture.
    std::int64_t origin = 0;
    engine::VideoOrientation turn;

    AVFormatContext* output = nullptr;
    AVCodecContext* videoEncoder = nullptr;
    AVCodecContext* audioEncoder = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* decoded = nullptr;
    AVFrame* scaled = nullptr;  // the source's picture in the encoder's format, as stored
    AVFrame* turned = nullptr;  // the same turned upright, when the display matrix turns it
    int scaledColorspace = -1;
    int scaledRange = -1;
    AVPacket* packet = nullptr;
    std::int64_t lastPicturePts = -1;

    engine::AudioResampler resampler;
    std::vector<float> pendingSamples;  // interleaved stereo at 48 kHz, not yet encoded
    std::int64_t samplesEncoded = 0;
    bool soundStarted = false;
};

}  // namespace kesto::pack
