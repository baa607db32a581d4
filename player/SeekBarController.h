#pragma once

#include "engine/core/Component.h"
#include "engine/time/Routine.h"

namespace kesto {

namespace engine {
class GameObject;
}
class IPlayer;
class IPlayerScreen;
class ISeekBarListener;

// Sits on the player's seek bar: the bar follows playback, holds still while the finger is on
// it, asks for a seek to the released position and stays still for 2 s after a seek has
// completed, so that it does not jump back to a stale position. UI thread.
class SeekBarController : public engine::Component {
public:
    // Set in the scene.
    IPlayerScreen* videoPlayerUIManager = nullptr;
    engine::GameObject* seekbarListenerObject = nullptr;
    engine::GameObject* playerListenerObject = nullptr;

    // Pointer down and up on the bar, from the widget layer.
    void OnPointerDown();
    void OnPointerUp();

    void Start() override;
    void OnEnable() override;

private:
    void ResetBool();
    // The position fraction from the wrapper.
    void MoveSliderWithFrame(float obj);
    void SeekCompleted();
    engine::Routine SetBool();

    IPlayer* player = nullptr;
    ISeekBarListener* seekbarListener = nullptr;
    bool isSliderAllowed = true;
};

}  // namespace kesto
