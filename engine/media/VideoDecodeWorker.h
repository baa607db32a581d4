#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/media/AudioResampler.h"
#include "engine/media/AudioStream.h"
#include "engine/media/MediaFile.h"
#include "engine/media/PictureConverter.h"
#include "engine/media/VideoDecodeChannel.h"

extern "C" {
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
}

namespace kesto::engine {

// The decoding thread's side of a video: opens and probes the file, then decodes ahead into the
// channel's queue (pictures as decoded, or converted to RGBA where renderers cannot take them as
// they are) and the sound into an audio stream, and carries out seeks. Owns every FFmpeg object
// it uses; they are created and freed on its thread.
class VideoDecodeWorker {
public:
    enum class Sound { Off, On };

    // `audio` receives the sound when `sound` is On and the file has any; may be null.
    VideoDecodeWorker(std::string path, VideoDecodeChannel& channel, std::shared_ptr<AudioStream> audio, Sound sound);
    ~VideoDecodeWorker();
    VideoDecodeWorker(const VideoDecodeWorker&) = delete;
    VideoDecodeWorker& operator=(const VideoDecodeWorker&) = delete;

    // The thread's body: returns when the channel asks it to quit or the file cannot be opened.
    void Run();

    // Pictures up to this many pixels are decoded on one thread. Played in real time, one thread
    // keeps up with full HD several times over, and more threads only add their hand-offs to the
    // CPU the same frames cost; larger pictures get as many threads as the codec wants.
    static constexpr long SINGLE_THREAD_PIXELS = 1920L * 1080L;

private:
    Result<> Open();
    VideoInfo Describe() const;
    void OpenSound();

    enum class Step { Frame, End };
    // Decodes up to the next picture and hands it over (or finishes the data).
    Step DecodeNext();
    // Reads packets until the video decoder has a frame; false at the end of the data.
    bool ReceiveVideoFrame();
    bool FeedPacket();
    void SkipUnneededPictures(const AVPacket* videoPacket);
    void DecodeSound(const AVPacket* packet);
    void PushSound(std::vector<float> samples, double startTime);

    void DoSeek(const VideoDecodeChannel::Seek& seek);
    void SeekTo(std::int64_t pts);
    bool SeekFurtherBack();
    std::int64_t StartPts() const;
    void FinishSeek();
    // Whether a delivered picture ends a seek or is one more picture of playback.
    enum class PictureFor { Playback, Seek };
    void Deliver(const AVFrame* frame, std::int64_t index, PictureFor purpose);

    std::int64_t FrameIndex(const AVFrame* frame) const;
    double SoundTime(const AVFrame* frame) const;

    std::string path;
    VideoDecodeChannel& channel;
    std::shared_ptr<AudioStream> audio;
    Sound sound;

    MediaFile file;
    int videoStream = -1;
    int audioStream = -1;
    AVCodecContext* video = nullptr;
    AVCodecContext* audioDecoder = nullptr;
    AudioResampler resampler;
    PictureConverter converter;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* soundFrame = nullptr;
    bool drained = false;  // the end of the data was sent to the decoders

    double frameRate = 0;
    double videoStart = 0;    // seconds of the first picture; the media clock counts from it
    double videoSeconds = 0;  // from the first picture to the end of the last
    std::int64_t lastIndex = -1;
    double nextSoundTime = 0;  // where the next sound block starts when it carries no time
    std::uint64_t generation = 0;

    // A seek in progress: frames before the target are decoded but not converted.
    std::optional<std::int64_t> seekTarget;
    AVFrame* seekCandidate = nullptr;  // the newest frame short of the target
    std::int64_t seekCandidateIndex = -1;
    std::int64_t seekFromPts = 0;   // where the last try of the seek started, stream time base
    std::int64_t seekStepBack = 0;  // how much earlier the next try starts
};

}  // namespace kesto::engine
