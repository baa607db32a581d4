#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Multicast.h"
#include "engine/core/Trace.h"
#include "engine/media/Texture.h"
#include "engine/media/VideoDecoder.h"

namespace kesto::engine {

class AudioSourceComponent;

// Where a video comes from. Videos are files the app stored itself, so a path (the "URL") is
// the only kind.
enum class VideoSource { Url };

// The video-player component: plays one video file on its scene object. Decoding runs on a
// worker; the picture, the position and the events move on in this component's Update, on the
// frame clock (the virtual clock in headless runs, so a 10 s video ends exactly 600 frames of
// 1/60 s after Play; the real clock otherwise). Every event reports this component. UI thread.
class VideoPlayer : public Component {
public:
    void SetSource(VideoSource kind) { source = kind; }
    VideoSource Source() const { return source; }
    // A local file path.
    void SetUrl(std::string path) { url = std::move(path); }
    const std::string& Url() const { return url; }

    // Starts opening the URL's file and returns at once; prepareCompleted follows in a later
    // frame, after which FrameCount and FrameRate are valid. A file that cannot be played logs
    // an error line and raises errorReceived with the reason instead.
    void Prepare();
    bool IsPrepared() const { return decoder.IsPrepared(); }
    // Before the video is prepared, playback starts as soon as it is. Played to its end, it
    // raises loopPointReached once and stops on its last frame; Play then starts it again.
    void Play();
    void Pause();
    // Pauses and rewinds to frame 0.
    void Stop();

    // The frame due now (0 until prepared).
    std::int64_t Frame() const { return decoder.Frame(); }
    // Starts an asynchronous seek, clamped to the video's frames; exactly one seekCompleted
    // answers each call, and until then Frame() reports the target.
    void SetFrame(std::int64_t frame);
    std::uint64_t FrameCount() const { return static_cast<std::uint64_t>(decoder.FrameCount()); }
    float FrameRate() const { return static_cast<float>(decoder.FrameRate()); }
    // Width over height of the picture as it is seen: the stream's pixel shape and display turn
    // applied (CurrentPicture keeps the stored pixels and says its turn). 0 until prepared.
    float DisplayAspect() const { return static_cast<float>(decoder.DisplayAspect()); }
    // Seconds of playback.
    double Time() const { return decoder.Time(); }
    bool IsPlaying() const { return decoder.IsPlaying(); }

    // Sound settings; they apply from the next Prepare. Only track 0 exists.
    bool CanSetDirectAudioVolume() const { return decoder.CanSetDirectAudioVolume(); }
    // The direct output's volume (0..1), applied at once; a fade-out lowers it step by step.
    void SetDirectAudioVolume(float volume) { decoder.SetDirectAudioVolume(volume); }
    float DirectAudioVolume() const { return decoder.DirectAudioVolume(); }
    void SetAudioOutputMode(VideoAudioOutput mode) { decoder.SetAudioOutputMode(mode); }
    VideoAudioOutput AudioOutputMode() const { return decoder.AudioOutputMode(); }
    // Routes a track's sound through `audioSource` when the output mode is AudioSource.
    void SetTargetAudioSource(std::uint16_t trackIndex, AudioSourceComponent* audioSource);
    // Tracks beyond this count are not played.
    void SetControlledAudioTrackCount(std::uint16_t count);
    std::uint16_t ControlledAudioTrackCount() const { return controlledTracks; }
    void EnableAudioTrack(std::uint16_t trackIndex, AudioTrackState state);

    // The picture of the current frame (RGBA); null until prepared.
    TexturePtr CurrentPicture() const { return decoder.CurrentPicture(); }

    Multicast<VideoPlayer*> prepareCompleted;
    Multicast<VideoPlayer*> loopPointReached;
    Multicast<VideoPlayer*> seekCompleted;
    Multicast<VideoPlayer*, const std::string&> errorReceived;

    VideoPlayer();
    void Update() override;
    // In the background a playing video pauses, as on a phone, and plays on when the app comes
    // back; one that was paused stays paused.
    void OnApplicationPause(bool paused) override;

private:
    void OnPrepared();
    void OnSeekCompleted();
    void OnEndReached();
    void OnError(const std::string& reason);
    void ApplyTrackState();
    // One "video" trace event: the operation, the given fields, and the position.
    void Emit(const char* op) const;
    void Emit(const char* op, Trace::Json fields) const;

    VideoDecoder decoder;
    VideoSource source = VideoSource::Url;
    std::string url;
    std::uint16_t controlledTracks = 1;
    AudioTrackState track0 = AudioTrackState::Enabled;
    bool playOnReturn = false;
};

}  // namespace kesto::engine
