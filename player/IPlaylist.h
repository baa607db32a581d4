#pragma once

namespace kesto {

class IMedia;

// The catalogue's list of items as the items and the player screen see it. The operations are
// declared in their fixed slot order. UI thread.
class IPlaylist {
public:
    virtual ~IPlaylist() = default;

    // The next stored, not playing item after the current one in circular order; the current
    // item itself when there is no other. Null only when the catalogue is empty.
    virtual IMedia* GetNextMedia() = 0;
    // The same walk backwards.
    virtual IMedia* GetPreviousMedia() = 0;
    // A tap on an item, or a request to play an item from the player screen or from autoplay.
    virtual void OnMediaClicked(IMedia* media) = 0;
    virtual void OnMediaPlayerClosed() = 0;
    virtual void ToggleMediaAnimations(bool shouldAnimate) = 0;
    // Whether the player screen lets the user seek.
    virtual bool GetSliderStatus() = 0;
};

}  // namespace kesto
