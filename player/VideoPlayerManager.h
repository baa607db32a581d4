#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Multicast.h"
#include "engine/core/Subscription.h"
#include "engine/time/Routine.h"
#include "player/IPlayer.h"
#include "player/ISeekBarListener.h"

namespace kesto {

namespace engine {
class AudioSourceComponent;
class VideoPlayer;
}  // namespace engine

// The player wrapper: turns a stored video file into playback on the scene's video-player
// component, keeps the formatted total and current time, reports the position as a fraction
// once a second while playing and after every seek request, performs the three kinds of seek and
// passes the component's events on to whoever registered for them. Lives on the player object
// beside the component (and optionally an audio source). UI thread.
class VideoPlayerManager : public engine::Component, public IPlayer, public ISeekBarListener {
public:
    // Set in the scene; never replaced at run time.
    engine::VideoPlayer* videoPlayer = nullptr;

    // IPlayer
    void SetVideoPath(const std::string& caller) override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    bool IsVideoPlaying() override;
    void SetMediaEndReached(std::function<void()> onEndReached) override;
    std::string CurrentTotalTime() override;
    void SetCurrentTime(std::function<void(const std::string&)> onPrepared) override;
    void SeekForward() override;
    void SeekBack() override;
    void SetPlayerStartedAction(std::function<void()> onPrepared) override;
    void SetPrepared(std::function<void()> onPrepared) override;
    void SetPlaybackFailed(std::function<void(const std::string& path, const std::string& reason)> onFailed) override;

    // ISeekBarListener
    void Seek(float pct) override;
    void SetNormalizedFrameTime(std::function<void(float)> timeChanged) override;
    void SetSeekCompleted(std::function<void()> seekCompleted) override;

    // The current playback time as mm:ss.
    std::string CurrentTime();
    // The position fraction reported last.
    float GetCurrentTime() const { return time; }
    // Handler of the component's seek-completed event.
    void OnSeekCompleted(engine::VideoPlayer* source);

    // Whole seconds as "mm:ss", two digits each; hours are not shown (3725 gives 02:05).
    static std::string GetTimeFromSeconds(std::int32_t seconds);

    void Start() override;

private:
    void OnPrepared(engine::VideoPlayer* source);
    void OnEndReached(engine::VideoPlayer* source);
    void OnError(engine::VideoPlayer* source, const std::string& reason);
    void SetUpAudio();
    void SeekBy(std::int64_t frames);
    // Reports the position fraction and the current time text, in that order.
    void ReportTime();
    engine::Routine UpdateTimeRoutine();

    engine::Multicast<> onEndReached;
    engine::Multicast<> onPlayerStarted;
    engine::Multicast<> onPrepapred;
    engine::Multicast<float> normalizedFrameTime;
    engine::Multicast<const std::string&> currentTime;
    engine::Multicast<> onSeekCompleted;
    engine::Multicast<const std::string&, const std::string&> onPlaybackFailed;
    // The video player's events, while this lives.
    std::vector<engine::Subscription> videoEvents;
    float time = 0;
    std::int32_t seekingSeconds = 3;
    bool isSeeking = false;
    std::string currentTotalTime;
    bool shouldPlay = false;
    engine::AudioSourceComponent* audioSource = nullptr;

    engine::RoutineHandle timeUpdateRoutine;
    // Set by Stop until playback is asked for again: the completion of a seek asked before or
    // by Stop would otherwise start the stopped video again.
    bool isStopped = false;
};

}  // namespace kesto
