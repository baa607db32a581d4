#pragma once

#include "engine/core/Component.h"
#include "player/IPlayerScreen.h"
#include "player/ISlider.h"

namespace kesto::engine {
class Slider;
}

namespace kesto {
class VideoSceneUIManager;
}

namespace kesto::scenes {

// What the seek bar's controller sees of the player screen: the screen moves the bar, and the
// bar's value is the widget slider's. The screen cannot offer this itself, since its field
// `seekBarSlider` (the widget) has the name of the interface's accessor. It sits on the seek
// bar. UI thread.
class PlayerScreenBinding : public engine::Component, public IPlayerScreen, public ISlider {
public:
    VideoSceneUIManager* screen = nullptr;
    engine::Slider* slider = nullptr;

    // IPlayerScreen
    void MoveSlider(float obj) override;
    ISlider* seekBarSlider() override { return this; }

    // ISlider
    float value() const override;
    void value(float newValue) override;
};

}  // namespace kesto::scenes
