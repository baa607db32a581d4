/*
 * Connects a video decoder to the component's events and to the trace. Commands go to the decoder
 * and are traced, while its answers come back through the four subscriptions made in the
 * constructor, are traced and then passed on to the component's own listeners. Update is what
 * drives the decoder, so answers depend on it being called each frame.
 */
#include "engine/media/VideoPlayer.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/media/AudioSourceComponent.h"
#include "engine/time/Time.h"

namespace kesto::engine {

VideoPlayer::VideoPlayer() {
    decoder.onPrepared.Subscribe(this, &VideoPlayer::OnPrepared);
    decoder.onSeekCompleted.Subscribe(this, &VideoPlayer::OnSeekCompleted);
    decoder.onEndReached.Subscribe(this, &VideoPlayer::OnEndReached);
    decoder.onError.Subscribe(this, &VideoPlayer::OnError);
}

void VideoPlayer::Update() {
    // The clock in use is the virtual one in headless runs and the real one otherwise, so the
    // video keeps pace with whatever drives the frames.
    decoder.Update(engine::Time::RealTimeSinceStart());
}

void VideoPlayer::Prepare() {
    // Traced before the decoder is told, so the position in this event still belongs to the
    // previous video.
    Emit("prepare", {{"path", url}});
    decoder.Prepare(url);
}

void VideoPlayer::Play() {
    decoder.Play();
    Emit("play");
}

void VideoPlayer::Pause() {
    decoder.Pause();
    Emit("pause");
}

void VideoPlayer::OnApplicationPause(bool paused) {
    if (paused) {
        // Keeps an earlier true: a second pause notice finds the video already paused and would
        // otherwise forget to resume it.
        playOnReturn = playOnReturn || IsPlaying();
        if (IsPlaying()) Pause();
    } else if (playOnReturn) {
        playOnReturn = false;
        Play();
    }
}

void VideoPlayer::Stop() {
    // A stopped video must not start again when the app returns to the foreground.
    playOnReturn = false;
    decoder.Stop();
    Emit("stop");
}

void VideoPlayer::SetFrame(std::int64_t frame) {
    // Traced first because Frame() reports the target once the seek has begun; this way
    // video_frame shows where playback stood.
    Emit("seek", {{"target", frame}});
    decoder.SetFrame(frame);
}

void VideoPlayer::SetTargetAudioSource(std::uint16_t trackIndex, AudioSourceComponent* audioSource) {
    if (trackIndex != 0) {
        Log::Info("[video] no audio track " + std::to_string(trackIndex) + "; only track 0 plays");
        return;
    }
    if (audioSource) decoder.SetTargetAudioSource(audioSource->Source());
}

void VideoPlayer::SetControlledAudioTrackCount(std::uint16_t count) {
    controlledTracks = count;
    ApplyTrackState();
}

void VideoPlayer::EnableAudioTrack(std::uint16_t trackIndex, AudioTrackState state) {
    if (trackIndex != 0) return;
    track0 = state;
    ApplyTrackState();
}

void VideoPlayer::ApplyTrackState() {
    // Both settings must agree: a count of 0 silences track 0 even while it is enabled.
    const bool heard = controlledTracks >= 1 && track0 == AudioTrackState::Enabled;
    decoder.SetAudioTrackState(heard ? AudioTrackState::Enabled : AudioTrackState::Disabled);
}

void VideoPlayer::OnPrepared() {
    const auto& info = *decoder.Info();
    Emit("prepared", {{"path", url},
                      {"fps", info.frameRate},
                      {"width", info.width},
                      {"height", info.height},
                      {"audio", info.hasAudio}});
    // Listeners run last, after the trace, since one of them may prepare another video and change
    // the decoder's state.
    prepareCompleted.Invoke(this);
}

void VideoPlayer::OnSeekCompleted() {
    Emit("seek_completed");
    seekCompleted.Invoke(this);
}

void VideoPlayer::OnEndReached() {
    Emit("end");
    loopPointReached.Invoke(this);
}

void VideoPlayer::OnError(const std::string& reason) {
    // The decoder has logged the reason with the path; the trace gets it as an event of its own.
    Emit("error", {{"path", url}, {"reason", reason}});
    errorReceived.Invoke(this, reason);
}

void VideoPlayer::Emit(const char* op) const {
    // Avoids building a JSON object when nobody listens; the other overload tests again because it
    // is also called directly.
    if (Trace::IsListening()) Emit(op, Trace::Json::object());
}

void VideoPlayer::Emit(const char* op, Trace::Json fields) const {
    if (!Trace::IsListening()) return;
    // The common keys are written after the caller's fields, so they win over equal names there.
    fields["ev"] = "video";
    fields["op"] = op;
    fields["video_frame"] = decoder.Frame();
    fields["frames"] = decoder.FrameCount();
    fields["time"] = decoder.Time();
    Trace::Emit(std::move(fields));
}

}  // namespace kesto::engine
