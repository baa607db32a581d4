#pragma once

namespace kesto {

class IMedia;

// The catalogue's list of videos as the items and the player screen see it. The operations are
// declared in their fixed slot order. UI thread.
class IPlaylist {
public:
    virtual ~IPlaylist() = default;

    // The video after / before the current one, in catalogue order; null when there is none.
    virtual IMedia* GetNextMedia() = 0;
    virtual IMedia* GetPreviousMedia() = 0;
    // Plays the video when it is stored, downloads it otherwise.
    virtual void OnMediaClicked(IMedia* media) = 0;
    virtual void OnMediaPlayerClosed() = 0;
    virtual void ToggleMediaAnimations(bool shouldAnimate) = 0;
    // Whether the player lets the user seek.
    virtual bool GetSliderStatus() = 0;
};

}  // namespace kesto
