#pragma once

#include "engine/core/Multicast.h"
#include "engine/core/Vec3.h"
#include "services/UserInput.h"

namespace kesto {

// The back key and the first press on the catalogue. A back press closes the open dialog, or,
// with none open, asks behind the parental gate whether to quit; a second press within the
// repeat window of that request sends the app to the background at once. Presses on the screen
// are passed on with their position. UI thread.
class MainSceneUserInput : public UserInput {
public:
    // The screen position of each press: x and y in window pixels, z always 0.
    engine::Multicast<engine::Vec3> onMouseDown;

    void OnEscapePress(int repeatCount) override;
    void OnMouseButtonDown() override;
    void OnBackRepeat_Timeup() override;

private:
    void RequestExit();
    // The app keeps running; nothing is saved or closed.
    static void SendToBackground();

    // From a quit request until the repeat window of its back press has passed.
    bool _exitRequested = false;
};

}  // namespace kesto
