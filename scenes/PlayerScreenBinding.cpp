/*
 * Passes slider moves on to the screen and reads or silently sets the widget's value; a null
 * screen or slider makes the call do nothing, or give 0.
 */
#include "scenes/PlayerScreenBinding.h"

#include "engine/ui/Slider.h"
#include "player/VideoSceneUIManager.h"

namespace kesto::scenes {

void PlayerScreenBinding::MoveSlider(float obj) {
    if (screen) screen->MoveSlider(obj);
}

float PlayerScreenBinding::value() const { return slider ? slider->Value() : 0; }

void PlayerScreenBinding::value(float newValue) {
    if (slider) slider->SetValue(newValue, engine::ChangeNotice::Silent);
}

}  // namespace kesto::scenes
