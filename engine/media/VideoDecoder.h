#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/Multicast.h"
#include "engine/media/AudioMixer.h"
#include "engine/media/AudioStream.h"
#include "engine/media/Texture.h"
#include "engine/media/VideoDecodeChannel.h"
#include "engine/platform/FrameAnswer.h"

namespace kesto::engine {

class AudioSource;
class VideoDecodeWorker;

// Where a video's sound goes: nowhere, straight to the output at the decoder's own volume, or
// through an audio source (at that source's volume).
enum class VideoAudioOutput { None, Direct, AudioSource };
enum class AudioTrackState { Disabled, Enabled };

// Plays a video file: probing and decoding (and colour conversion where needed) run on a worker
// thread; the UI thread drives playback with Update(clock) once a frame, and only there are
// events raised and the picture swapped. Every call is for the UI thread.
//
// Playback follows the clock given to Update: the current frame is the one whose start time has
// been reached (frame n covers [n / rate, (n + 1) / rate)), so at 30 fps on a virtual clock of
// 1/60 s steps a 10 s video reaches its end at exactly the 600th step. With sound on a real audio
// device the sound's position leads instead, so picture and sound stay together.
class VideoDecoder {
public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Starts opening and probing `path` on the worker and returns at once. A later Update raises
    // onPrepared (frame count, rate and size are then valid) or onError. Forgets the previous
    // video and its state.
    void Prepare(const std::string& path);
    bool IsPrepared() const { return info.has_value(); }
    // What probing found; empty until prepared.
    const std::optional<VideoInfo>& Info() const { return info; }
    const std::string& Path() const { return path; }

    // Starts or resumes playback; at the end it starts again from frame 0. Before the video is
    // prepared it plays as soon as it is.
    void Play();
    void Pause();
    // Pauses and rewinds to frame 0.
    void Stop();
    // Starts an asynchronous seek to `frame`, clamped to the video's frames. Every call is
    // answered by exactly one onSeekCompleted, once the target's picture is ready; until then
    // Frame() reports the target and playback holds still.
    void SetFrame(std::int64_t frame);

    // The frame due now (0 until prepared).
    std::int64_t Frame() const;
    std::int64_t FrameCount() const { return info ? info->frameCount : 0; }
    double FrameRate() const { return info ? info->frameRate : 0; }
    // Width over height as the picture is seen (pixel shape and turn applied); 0 until prepared.
    double DisplayAspect() const { return info ? info->DisplayAspect() : 0; }
    VideoOrientation Orientation() const { return info ? info->orientation : VideoOrientation{}; }
    // Seconds of playback, the same clock as Frame().
    double Time() const;
    bool IsPlaying() const { return playing; }
    bool IsSeeking() const { return seeksAnswerOwed > 0; }

    // Once a frame on the UI thread with the video clock (the engine's virtual clock in headless
    // runs, real seconds otherwise): moves playback on, swaps in the picture that is due and
    // raises the events that arrived.
    void Update(double videoClockNow);

    // The picture of the current frame (its version grows with every new picture): black RGBA
    // until the first picture, then usually the decoded frame (Texture::video), which the renderer
    // uploads as it is; Texture::RgbaPixels reads it as RGBA. Null until prepared.
    TexturePtr CurrentPicture() const { return picture; }
    // The frame whose picture CurrentPicture holds, once one arrived.
    std::optional<std::int64_t> PictureFrame() const { return pictureFrame; }

    // Sound settings; they take effect at the next Prepare.
    void SetAudioOutputMode(VideoAudioOutput mode) { audioOutput = mode; }
    VideoAudioOutput AudioOutputMode() const { return audioOutput; }
    void SetTargetAudioSource(const AudioSource& source);
    void SetAudioTrackState(AudioTrackState state) { trackState = state; }
    // The direct output has a volume of its own (0..1); it applies at once.
    bool CanSetDirectAudioVolume() const { return true; }
    void SetDirectAudioVolume(float volume);
    float DirectAudioVolume() const { return directVolume; }

    Multicast<> onPrepared;
    Multicast<> onSeekCompleted;
    Multicast<> onEndReached;
    // FFmpeg's reason, with the path in the log line.
    Multicast<const std::string&> onError;

private:
    void UpdatePlayback(double videoClockNow);
    void UpdateFrameGate();
    void StopWorker();
    void StartAudio();
    void HandleReports();
    void HandlePrepared(const VideoInfo& prepared);
    void Advance(double now);
    void FollowAudioClock(double now);
    void CheckEnd();
    void TakePicture(double now);
    void CompleteSeeks(double now);
    void RequestSeek(std::int64_t frame);
    void SetSoundPlaying(bool on);
    // Runs the listeners of an event; false when one of them prepared another video, after
    // which the caller must leave the old video's work undone.
    bool Raise(const Multicast<>& event);
    // One past the last frame that plays: the frame count, or fewer when the data ends early.
    std::int64_t EndFrame() const;

    std::string path;
    std::uint64_t preparation = 0;  // grows with every Prepare
    std::optional<VideoInfo> info;
    std::optional<double> lastClock;  // the clock of the latest Update
    std::unique_ptr<VideoDecodeChannel> channel;
    std::unique_ptr<VideoDecodeWorker> worker;
    std::thread thread;

    bool playing = false;
    bool ended = false;
    double mediaTime = 0;
    // Playback time is anchorMedia + (clock - anchorClock); re-anchored on every change of pace.
    std::optional<double> anchorClock;
    double anchorMedia = 0;
    std::uint64_t generation = 0;
    int seeksAnswerOwed = 0;
    int answersCarried = 0;  // seeks of a previous video, answered at the next Update
    std::optional<std::int64_t> seekBeforePrepared;
    std::optional<std::int64_t> lastFrame;  // the last frame of the data, once the worker found it
    // The last opening of the video or seek the worker was asked for.
    FrameAnswer asked;

    TexturePtr picture;
    std::optional<std::int64_t> pictureFrame;

    VideoAudioOutput audioOutput = VideoAudioOutput::Direct;
    AudioTrackState trackState = AudioTrackState::Enabled;
    std::weak_ptr<AudioMixer::SourceState> targetSource;
    float directVolume = 1.0f;
    std::shared_ptr<AudioStream> sound;
};

}  // namespace kesto::engine
