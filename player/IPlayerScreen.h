#pragma once

namespace kesto {

class ISlider;

// The part of the full-screen player that the seek bar talks to: the slider it owns and the
// one way it moves it. The player screen implements it. UI thread.
class IPlayerScreen {
public:
    virtual ~IPlayerScreen() = default;

    // Sets the seek bar's value to a position fraction.
    virtual void MoveSlider(float obj) = 0;
    // The seek bar's slider.
    virtual ISlider* seekBarSlider() = 0;
};

}  // namespace kesto
