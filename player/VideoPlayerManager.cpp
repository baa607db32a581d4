/*
 * Drives one engine video component and turns its events into listener calls for the player screen
 * and the seek bar. A new path is prepared, and the prepared event starts playback by itself; from
 * then on a routine reports the position every second. Three flags tie the calls together:
 * shouldPlay keeps that routine alive, isSeeking admits one seek at a time, and isStopped keeps a
 * finishing seek from starting playback again.
 */
#include "player/VideoPlayerManager.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/media/AudioSourceComponent.h"
#include "engine/media/VideoPlayer.h"

namespace kesto {

using engine::VideoPlayer;

// The component must be set in the scene: without it nothing is connected here, and the other
// methods use it unchecked. The old handles are cleared first, so a repeated Start does not pile
// them up.
void VideoPlayerManager::Start() {
    if (!videoPlayer) {
        engine::Log::Error("[player] no video-player component is set on " + gameObject()->name());
        return;
    }
    videoEvents.clear();
    videoEvents.push_back(videoPlayer->prepareCompleted.Listen(this, &VideoPlayerManager::OnPrepared));
    videoEvents.push_back(videoPlayer->loopPointReached.Listen(this, &VideoPlayerManager::OnEndReached));
    videoEvents.push_back(videoPlayer->seekCompleted.Listen(this, &VideoPlayerManager::OnSeekCompleted));
    videoEvents.push_back(videoPlayer->errorReceived.Listen(this, &VideoPlayerManager::OnError));
    // Looked up before SetUpAudio, which chooses the output by whether this is null.
    audioSource = gameObject()->GetComponent<engine::AudioSourceComponent>();
    SetUpAudio();
}

void VideoPlayerManager::SetUpAudio() {
    // Direct output needs both conditions: no audio source beside the player, and a component that
    // can set its own volume. Otherwise track 0 goes to the audio source.
    if (!audioSource && videoPlayer->CanSetDirectAudioVolume()) {
        videoPlayer->SetAudioOutputMode(engine::VideoAudioOutput::Direct);
    } else {
        videoPlayer->SetAudioOutputMode(engine::VideoAudioOutput::AudioSource);
        videoPlayer->SetTargetAudioSource(0, audioSource);
    }
    videoPlayer->SetControlledAudioTrackCount(1);
    videoPlayer->EnableAudioTrack(0, engine::AudioTrackState::Enabled);
}

void VideoPlayerManager::SetVideoPath(const std::string& caller) {
    videoPlayer->SetSource(engine::VideoSource::Url);
    videoPlayer->SetUrl(caller);
    // Announced before Prepare, so listeners hear of the new video ahead of its prepared event.
    // CurrentTotalTime still gives the previous duration at this point.
    onPlayerStarted.Invoke();
    shouldPlay = true;
    isStopped = false;
    videoPlayer->Prepare();
}

void VideoPlayerManager::OnPrepared(VideoPlayer* /*source*/) {
    // Duration is frames divided by rate, with the fraction cut off: 2260 frames at 25 per second
    // are 90.4 s, shown as 01:30. It is stored before the listeners run, so they can already read
    // it.
    const float seconds = static_cast<float>(videoPlayer->FrameCount()) / videoPlayer->FrameRate();
    currentTotalTime = GetTimeFromSeconds(static_cast<std::int32_t>(seconds));
    onPrepapred.Invoke();
    Play();
}

void VideoPlayerManager::Play() {
    // Set before the routine starts, because its loop ends as soon as it finds the flag false.
    shouldPlay = true;
    isStopped = false;
    // One routine reports at a time: a second Play while playing would otherwise double every
    // report.
    StopRoutine(timeUpdateRoutine);
    timeUpdateRoutine = StartRoutine(UpdateTimeRoutine());
    videoPlayer->Play();
}

engine::Routine VideoPlayerManager::UpdateTimeRoutine() {
    while (shouldPlay) {
        ReportTime();
        co_await engine::WaitForSeconds(1);
    }
}

// Sends the position twice, as a fraction for the seek bar and as text: frame 450 of 1800 gives
// 0.25. Besides the routine, both kinds of seek call it, so they report without waiting for the
// next second.
void VideoPlayerManager::ReportTime() {
    const auto frameCount = static_cast<float>(videoPlayer->FrameCount());
    // Until a video is prepared there are no frames to divide by: the position is the start.
    time = frameCount > 0 ? static_cast<float>(videoPlayer->Frame()) / frameCount : 0.0f;
    normalizedFrameTime.Invoke(time);
    currentTime.Invoke(CurrentTime());
}

std::string VideoPlayerManager::CurrentTime() {
    return GetTimeFromSeconds(static_cast<std::int32_t>(videoPlayer->Time()));
}

std::string VideoPlayerManager::GetTimeFromSeconds(std::int32_t seconds) {
    char text[16];
    // Minutes wrap at 60 and hours are not shown: 125 gives 02:05, and so does 3725.
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60 % 60, seconds % 60);
    return text;
}

void VideoPlayerManager::Pause() {
    videoPlayer->Pause();
    shouldPlay = false;
    StopRoutine(timeUpdateRoutine);
}

void VideoPlayerManager::Stop() {
    StopRoutine(timeUpdateRoutine);
    videoPlayer->Stop();
    videoPlayer->SetFrame(0);
    shouldPlay = false;
    // Rewinding is a seek too; with this flag set, its completion does not start playback in
    // OnSeekCompleted.
    isStopped = true;
}

bool VideoPlayerManager::IsVideoPlaying() { return videoPlayer->IsPlaying(); }

// A seek requested while another is running is dropped, not queued. The component is paused
// directly, leaving shouldPlay alone, and OnSeekCompleted plays it again. A fraction of 0.5 in
// 1800 frames targets frame 900.
void VideoPlayerManager::Seek(float pct) {
    if (isSeeking) return;
    isStopped = false;
    videoPlayer->Pause();
    videoPlayer->SetFrame(static_cast<std::int64_t>(static_cast<float>(videoPlayer->FrameCount()) * pct));
    ReportTime();
    isSeeking = true;
}

void VideoPlayerManager::SeekForward() {
    // The product is cut to whole frames: 3 seconds at 29.97 per second are 89.91, so 89 frames.
    // SeekBack negates after the same cut, so both steps are equally long.
    SeekBy(static_cast<std::int64_t>(videoPlayer->FrameRate() * static_cast<float>(seekingSeconds)));
}

void VideoPlayerManager::SeekBack() {
    SeekBy(-static_cast<std::int64_t>(videoPlayer->FrameRate() * static_cast<float>(seekingSeconds)));
}

// The 3-second seeks leave the component playing; the target is passed on unclamped.
void VideoPlayerManager::SeekBy(std::int64_t frames) {
    if (isSeeking) return;
    isSeeking = true;
    isStopped = false;
    videoPlayer->SetFrame(videoPlayer->Frame() + frames);
    ReportTime();
}

void VideoPlayerManager::OnSeekCompleted(VideoPlayer* /*source*/) {
    // Listeners run while isSeeking is still set, so a seek requested from inside one is dropped.
    onSeekCompleted.Invoke();
    isSeeking = false;
    // The play flag is left as it is, so a seek while paused plays without time reports.
    if (!isStopped) videoPlayer->Play();
}

// Only passes the event on; the flags and the time routine stay as they are until a listener calls
// Pause or Stop.
void VideoPlayerManager::OnEndReached(VideoPlayer* /*source*/) { onEndReached.Invoke(); }

void VideoPlayerManager::OnError(VideoPlayer* source, const std::string& reason) {
    // Nothing will play: the time reports stop, and a later path starts afresh.
    shouldPlay = false;
    StopRoutine(timeUpdateRoutine);
    onPlaybackFailed.Invoke(source->Url(), reason);
}

void VideoPlayerManager::SetPlaybackFailed(
    std::function<void(const std::string& path, const std::string& reason)> listener) {
    onPlaybackFailed.Subscribe(std::move(listener));
}

std::string VideoPlayerManager::CurrentTotalTime() { return currentTotalTime; }

void VideoPlayerManager::SetMediaEndReached(std::function<void()> listener) {
    onEndReached.Subscribe(std::move(listener));
}

void VideoPlayerManager::SetCurrentTime(std::function<void(const std::string&)> listener) {
    currentTime.Subscribe(std::move(listener));
}

void VideoPlayerManager::SetPlayerStartedAction(std::function<void()> listener) {
    onPlayerStarted.Subscribe(std::move(listener));
}

void VideoPlayerManager::SetPrepared(std::function<void()> listener) { onPrepapred.Subscribe(std::move(listener)); }

// These fractions come from ReportTime alone, so a listener hears one at each Play, each second
// while playing and at each accepted seek.
void VideoPlayerManager::SetNormalizedFrameTime(std::function<void(float)> listener) {
    normalizedFrameTime.Subscribe(std::move(listener));
}

void VideoPlayerManager::SetSeekCompleted(std::function<void()> listener) {
    onSeekCompleted.Subscribe(std::move(listener));
}

}  // namespace kesto
