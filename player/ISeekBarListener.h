#pragma once

#include <functional>

namespace kesto {

// What the seek bar asks of the player, in this order. UI thread.
class ISeekBarListener {
public:
    virtual ~ISeekBarListener() = default;

    // Seeks to a fraction 0..1 of the video.
    virtual void Seek(float pct) = 0;
    // Registers a listener for the playback position as a fraction.
    virtual void SetNormalizedFrameTime(std::function<void(float)> timeChanged) = 0;
    // Registers a listener for the end of a seek.
    virtual void SetSeekCompleted(std::function<void()> seekCompleted) = 0;
};

}  // namespace kesto
