#pragma once

#include <functional>
#include <string>

namespace kesto {

// The player wrapper as the playlist and the player screen see it. The operations keep this
// order. UI thread.
class IPlayer {
public:
    virtual ~IPlayer() = default;

    // Loads the video at a local file path and starts preparing it.
    virtual void SetVideoPath(const std::string& caller) = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    // Stops and rewinds to frame 0.
    virtual void Stop() = 0;
    virtual bool IsVideoPlaying() = 0;
    virtual void SetMediaEndReached(std::function<void()> onEndReached) = 0;
    // The prepared video's duration as mm:ss; the previous video's (or empty) until then.
    virtual std::string CurrentTotalTime() = 0;
    // Registers a listener for the current time as mm:ss text.
    virtual void SetCurrentTime(std::function<void(const std::string&)> onPrepared) = 0;
    virtual void SeekForward() = 0;
    virtual void SeekBack() = 0;
    // Registers a listener for the start of a new video (a new path was set).
    virtual void SetPlayerStartedAction(std::function<void()> onPrepared) = 0;
    // Registers a listener for the end of preparing.
    virtual void SetPrepared(std::function<void()> onPrepared) = 0;
    // Registers a listener for a video that cannot be played: the path it was given and why.
    virtual void SetPlaybackFailed(
        std::function<void(const std::string& path, const std::string& reason)> onFailed) = 0;
};

}  // namespace kesto
