#pragma once

#include "config/ManagerLocator.h"

namespace kesto {

// Whether a video may start now, and whether a link may open. The catalogue (taps, autoplay,
// the player's next and previous) and push ask before they act; screen time, above them,
// answers: no new video once the day's time is used up or at bedtime, and nothing that leaves
// the app while its rest screen shows. Installed through ManagerLocator<IPlaybackGate>; while
// none is, everything may start. UI thread.
class IPlaybackGate {
public:
    // Screen time installs the gate while it lives; without it everything may start.
    static constexpr bool COMES_AND_GOES = true;

    virtual ~IPlaybackGate() = default;

    virtual bool MayStartVideo() = 0;
    virtual bool MayOpenLink() = 0;

    static bool VideoMayStart() {
        auto* gate = ManagerLocator<IPlaybackGate>::Find();
        return !gate || gate->MayStartVideo();
    }
    static bool LinkMayOpen() {
        auto* gate = ManagerLocator<IPlaybackGate>::Find();
        return !gate || gate->MayOpenLink();
    }
};

}  // namespace kesto
