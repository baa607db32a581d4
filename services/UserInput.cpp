#include "services/UserInput.h"

#include "engine/platform/Input.h"
#include "engine/time/Time.h"

namespace kesto {

using engine::Input;
using engine::Key;

void UserInput::OnEscapePress(int /*repeatCount*/) {}

void UserInput::OnMouseButtonDown() {}

void UserInput::OnBackRepeat_Timeup() {}

void UserInput::Update() {
    // A back press wins over a pointer press of the same frame.
    if (Input::GetKeyDown(Key::Back)) {
        OnBackPress();
    } else if (Input::GetPointerDown()) {
        OnMouseButtonDown();
    }
}

void UserInput::OnBackPress() {
    const auto now = static_cast<float>(engine::Time::RealTimeSinceStart());
    const std::int32_t repeatCount = _doublebackTime > now ? _backCount + 1 : 0;
    _backCount = repeatCount;
    OnEscapePress(repeatCount);
    _doublebackTime = now + DOUBLE_BACK_OFFSET;
    // Each press restarts the window, so the timeout follows the last press only.
    StopRoutine(backRepeatRoutine);
    // The player's handler switches itself off when its press closes the player; an inactive
    // object runs no routines, and its window ends with it.
    if (IsActiveAndEnabled()) backRepeatRoutine = StartRoutine(BackRepeatTimeout());
}

engine::Routine UserInput::BackRepeatTimeout() {
    co_await engine::WaitForSecondsRealtime(DOUBLE_BACK_OFFSET);
    OnBackRepeat_Timeup();
}

}  // namespace kesto
