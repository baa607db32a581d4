#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/time/Routine.h"

namespace kesto {

// Reads the back key and the first pointer press of each frame while its object is active. A back
// press that comes within DOUBLE_BACK_OFFSET seconds of the previous one is a repeat: the count
// grows by one with each repeat and starts again at 0 after a pause. The window is measured on
// real time, so a paused or slowed game clock does not stretch it. The handlers do nothing here;
// the catalogue's and the player's handlers override them. UI thread.
class UserInput : public engine::Component {
public:
    static constexpr float DOUBLE_BACK_OFFSET = 0.4f;

    // A back press; `repeatCount` is 0 for a first press.
    virtual void OnEscapePress(int repeatCount);
    // The first mouse button or finger went down (and no back press came in the same frame).
    virtual void OnMouseButtonDown();
    // DOUBLE_BACK_OFFSET seconds of real time after the last back press.
    virtual void OnBackRepeat_Timeup();

    void Update() override;

private:
    void OnBackPress();
    engine::Routine BackRepeatTimeout();

    // Seconds since start-up (unscaled) until which a further back press counts as a repeat.
    float _doublebackTime = -1;
    std::int32_t _backCount = 0;
    engine::RoutineHandle backRepeatRoutine;
};

}  // namespace kesto
