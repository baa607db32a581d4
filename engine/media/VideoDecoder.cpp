#include "engine/media/VideoDecoder.h"

#include "engine/platform/FrameGate.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/media/AudioSource.h"
#include "engine/media/VideoDecodeWorker.h"

namespace kesto::engine {

namespace {
// Clock rounding must not hold back a frame that is due: 10.0 s may arrive as 9.9999999.
constexpr double FRAME_EPSILON = 1e-6;
// How far the picture may drift from the sound on a real device before it is pulled back.
constexpr double AUDIO_DRIFT = 0.04;
}  // namespace

VideoDecoder::VideoDecoder() = default;

VideoDecoder::~VideoDecoder() {
    FrameGate::Release(this);
    StopWorker();
    if (sound) sound->Close();
}

void VideoDecoder::StopWorker() {
    if (channel) channel->RequestQuit();
    if (thread.joinable()) thread.join();
    worker.reset();
    channel.reset();
}

void VideoDecoder::Prepare(const std::string& videoPath) {
    StopWorker();
    ++preparation;
    path = videoPath;
    info.reset();
    playing = false;
    ended = false;
    mediaTime = 0;
    anchorClock.reset();
    generation = 0;
    // Seeks asked of the old video still get their answer, so a caller waiting for one is not
    // left waiting for ever.
    answersCarried += seeksAnswerOwed;
    seeksAnswerOwed = 0;
    seekBeforePrepared.reset();
    lastFrame.reset();
    picture.reset();
    pictureFrame.reset();
    StartAudio();

    asked.Ask();
    channel = std::make_unique<VideoDecodeChannel>();
    const auto wanted = sound ? VideoDecodeWorker::Sound::On : VideoDecodeWorker::Sound::Off;
    worker = std::make_unique<VideoDecodeWorker>(path, *channel, sound, wanted);
    thread = std::thread([decoding = worker.get()] { decoding->Run(); });
}

void VideoDecoder::StartAudio() {
    if (sound) sound->Close();
    sound.reset();
    if (audioOutput == VideoAudioOutput::None || trackState == AudioTrackState::Disabled) return;
    sound = std::make_shared<AudioStream>();
    sound->SetVolume(directVolume);
    sound->SetState(AudioStream::State::Paused);
    if (audioOutput == VideoAudioOutput::Direct) {
        AudioMixer::AddDirectStream(sound);
    } else if (!AudioSource::RouteStream(targetSource, sound)) {
        Log::Info("[video] no audio source for the sound of " + path + "; it plays without sound");
        sound.reset();
    }
}

void VideoDecoder::SetTargetAudioSource(const AudioSource& source) { targetSource = source.Handle(); }

void VideoDecoder::SetDirectAudioVolume(float volume) {
    directVolume = std::clamp(volume, 0.0f, 1.0f);
    if (sound && audioOutput == VideoAudioOutput::Direct) sound->SetVolume(directVolume);
}

void VideoDecoder::Play() {
    if (ended) {
        RequestSeek(0);
        ended = false;
    }
    playing = true;
    // Playback starts from the clock of the latest frame, so that N frames after Play the video
    // has played N frame times; before it is prepared or while it seeks, it starts later.
    anchorMedia = mediaTime;
    anchorClock = (info && !IsSeeking()) ? lastClock : std::nullopt;
    SetSoundPlaying(info && !IsSeeking());
}

void VideoDecoder::Pause() {
    playing = false;
    anchorClock.reset();
    SetSoundPlaying(false);
}

void VideoDecoder::Stop() {
    Pause();
    ended = false;
    if (info) RequestSeek(0);
    else if (seekBeforePrepared) seekBeforePrepared = 0;
}

void VideoDecoder::SetFrame(std::int64_t frame) {
    ++seeksAnswerOwed;
    if (!info) {
        seekBeforePrepared = frame;
        return;
    }
    ended = false;
    SetSoundPlaying(false);
    RequestSeek(std::clamp<std::int64_t>(frame, 0, std::max<std::int64_t>(0, EndFrame() - 1)));
}

void VideoDecoder::RequestSeek(std::int64_t frame) {
    asked.Ask();
    ++generation;
    lastFrame.reset();
    channel->RequestSeek({frame, generation});
    mediaTime = static_cast<double>(frame) / info->frameRate;
    anchorClock.reset();
}

// Once the data has ended, its last picture is the end, whatever was expected from the file's
// own figures (a cut-off download ends sooner; timestamps may run a frame past the estimate).
std::int64_t VideoDecoder::EndFrame() const {
    if (!info) return 0;
    if (lastFrame && *lastFrame >= 0) return *lastFrame + 1;
    return info->frameCount;
}

std::int64_t VideoDecoder::Frame() const {
    if (!info) return 0;
    const auto frame = static_cast<std::int64_t>(std::floor(mediaTime * info->frameRate + FRAME_EPSILON));
    return std::clamp<std::int64_t>(frame, 0, std::max<std::int64_t>(0, EndFrame() - 1));
}

double VideoDecoder::Time() const {
    if (!info) return 0;
    // Whole microseconds, for the same reason as the allowance in Frame(): one second of clock
    // steps may add up to 0.9999999 s, which would show the second before the one that is due.
    const double time = std::round(mediaTime * 1e6) / 1e6;
    return std::clamp(time, 0.0, static_cast<double>(EndFrame()) / info->frameRate);
}

bool VideoDecoder::Raise(const Multicast<>& event) {
    const auto current = preparation;
    event.Invoke();
    return current == preparation;
}

void VideoDecoder::Update(double videoClockNow) {
    UpdatePlayback(videoClockNow);
    UpdateFrameGate();
}

// Holds the frame gate while the video is opening or the picture that is due has not been
// decoded yet (and exists: not past the last frame); the worker releases it when it delivers.
void VideoDecoder::UpdateFrameGate() {
    if (!channel) {
        FrameGate::Release(this);
        return;
    }
    if (!info) {
        channel->HoldGateUntilDelivered(this, generation, std::nullopt);
        return;
    }
    const auto due = Frame();
    const bool dueExists = !lastFrame || due <= *lastFrame;
    if (dueExists && (!pictureFrame || *pictureFrame < due)) channel->HoldGateUntilDelivered(this, generation, due);
    else FrameGate::Release(this);
}

void VideoDecoder::UpdatePlayback(double videoClockNow) {
    lastClock = videoClockNow;
    const auto current = preparation;
    for (; answersCarried > 0; --answersCarried) {
        if (!Raise(onSeekCompleted)) return;
    }
    if (!channel) {
        // Nothing to decode (never prepared, or the video failed): a seek is answered at once.
        for (; seeksAnswerOwed > 0; --seeksAnswerOwed) {
            if (!Raise(onSeekCompleted)) return;
        }
        return;
    }
    if (asked.TooSoon()) return;
    HandleReports();
    if (current != preparation || !info) return;
    Advance(videoClockNow);
    TakePicture(videoClockNow);
    if (current != preparation) return;
    CheckEnd();
}

void VideoDecoder::HandleReports() {
    const auto reports = channel->TakeReports();
    if (reports.lastFrame) lastFrame = reports.lastFrame;
    if (reports.error) {
        Log::Error("[video] cannot play " + path + ": " + *reports.error);
        StopWorker();
        onError.Invoke(*reports.error);
        return;
    }
    if (reports.prepared) HandlePrepared(*reports.prepared);
}

void VideoDecoder::HandlePrepared(const VideoInfo& prepared) {
    info = prepared;
    picture = std::make_shared<Texture>(prepared.width, prepared.height);
    picture->orientation = prepared.orientation;
    for (std::size_t alpha = 3; alpha < picture->pixels.size(); alpha += 4) picture->pixels[alpha] = 255;
    if (seekBeforePrepared) {
        const auto target = *seekBeforePrepared;
        seekBeforePrepared.reset();
        RequestSeek(std::clamp<std::int64_t>(target, 0, std::max<std::int64_t>(0, EndFrame() - 1)));
    }
    if (!Raise(onPrepared)) return;
    if (playing && !IsSeeking()) SetSoundPlaying(true);
}

void VideoDecoder::Advance(double now) {
    if (!playing || IsSeeking()) {
        anchorClock.reset();
        return;
    }
    if (!anchorClock) {
        anchorClock = now;
        anchorMedia = mediaTime;
    }
    mediaTime = anchorMedia + (now - *anchorClock);
    FollowAudioClock(now);
}

void VideoDecoder::FollowAudioClock(double now) {
    // Only sound that is really heard is a clock: the silent output is driven by the frame clock.
    if (!sound || AudioMixer::Output() != AudioOutput::Device || sound->BufferedFrames() == 0) return;
    const auto heard = sound->PlayedTime();
    if (!heard || std::abs(*heard - mediaTime) <= AUDIO_DRIFT) return;
    mediaTime = *heard;
    anchorMedia = *heard;
    anchorClock = now;
}

void VideoDecoder::TakePicture(double now) {
    const auto due = Frame();
    channel->SetDueFrame(due);
    auto frame = channel->TakeDueFrame(generation, due);
    if (!frame) return;
    if (picture && frame->video) {
        // The RGBA buffer is not needed while the picture is a video frame; another may use it.
        if (!picture->pixels.empty()) channel->Recycle(std::exchange(picture->pixels, {}));
        picture->video = std::move(frame->video);
        picture->Touch();
        pictureFrame = frame->index;
    } else if (picture && !frame->rgba.empty()) {
        picture->video.reset();
        std::swap(picture->pixels, frame->rgba);
        picture->Touch();
        pictureFrame = frame->index;
        channel->Recycle(std::move(frame->rgba));
    }
    if (frame->seekResult && seeksAnswerOwed > 0) CompleteSeeks(now);
}

void VideoDecoder::CompleteSeeks(double now) {
    const int answers = seeksAnswerOwed;
    seeksAnswerOwed = 0;
    if (playing) {
        anchorClock = now;
        anchorMedia = mediaTime;
        SetSoundPlaying(true);
    }
    for (int i = 0; i < answers; ++i) {
        if (!Raise(onSeekCompleted)) return;
    }
}

void VideoDecoder::CheckEnd() {
    if (!playing || IsSeeking()) return;
    const auto frame = static_cast<std::int64_t>(std::floor(mediaTime * info->frameRate + FRAME_EPSILON));
    if (frame < EndFrame()) return;
    mediaTime = static_cast<double>(EndFrame()) / info->frameRate;
    playing = false;
    ended = true;
    anchorClock.reset();
    SetSoundPlaying(false);
    Raise(onEndReached);
}

void VideoDecoder::SetSoundPlaying(bool on) {
    if (sound) sound->SetState(on ? AudioStream::State::Playing : AudioStream::State::Paused);
}

}  // namespace kesto::engine
