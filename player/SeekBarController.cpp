/*
 * Moves the slider with playback and turns a drag into a single seek. Start looks up the two
 * player interfaces and registers its listeners only when everything is connected. From then on
 * isSliderAllowed gates each position report: pointer down closes the gate, pointer up sends the
 * slider's value, and the gate opens 2 s after the seek completes, or at once when a video starts
 * or is prepared.
 */
#include "player/SeekBarController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "player/IPlayer.h"
#include "player/IPlayerScreen.h"
#include "player/ISeekBarListener.h"
#include "player/ISlider.h"

namespace kesto {

void SeekBarController::Start() {
    if (seekbarListenerObject) seekbarListener = seekbarListenerObject->GetComponent<ISeekBarListener>();
    if (playerListenerObject) player = playerListenerObject->GetComponent<IPlayer>();
    if (!seekbarListener || !player || !videoPlayerUIManager) {
        engine::Log::Error("[player] the seek bar is not connected to the player; it stays still");
        return;
    }
    player->SetPrepared([this] { ResetBool(); });
    player->SetPlayerStartedAction([this] { ResetBool(); });
    seekbarListener->SetNormalizedFrameTime([this](float obj) { MoveSliderWithFrame(obj); });
    seekbarListener->SetSeekCompleted([this] { SeekCompleted(); });
}

// A drag or a wait cut short by disabling the bar would otherwise leave the gate closed.
void SeekBarController::OnEnable() { isSliderAllowed = true; }

void SeekBarController::ResetBool() { isSliderAllowed = true; }

void SeekBarController::MoveSliderWithFrame(float obj) {
    if (isSliderAllowed) videoPlayerUIManager->MoveSlider(obj);
}

// The slider follows the finger by itself; playback must not move it meanwhile.
void SeekBarController::OnPointerDown() { isSliderAllowed = false; }

void SeekBarController::OnPointerUp() {
    if (!seekbarListener) return;
    seekbarListener->Seek(videoPlayerUIManager->seekBarSlider()->value());
}

void SeekBarController::SeekCompleted() { StartRoutine(SetBool()); }

engine::Routine SeekBarController::SetBool() {
    co_await engine::WaitForSeconds(2);
    isSliderAllowed = true;
}

}  // namespace kesto
