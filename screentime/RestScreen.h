#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/media/AudioClip.h"
#include "engine/media/Sprite.h"

namespace kesto::engine {
class AudioSourceComponent;
class CanvasGroup;
class GameObject;
class Image;
class Label;
}  // namespace kesto::engine

namespace kesto::screentime {

class ScreenTime;

// What the rest screen says: the day's time is used up, or it is bedtime.
enum class RestKind { TimeToRest, GoodNight };

// The calm screen over the catalogue and the player once the day's time is used up or at
// bedtime: a picture, "Time to rest" or "Good night", a soft sound once, and one small button
// for grown-ups behind the parental gate (15 more minutes today, or the settings). It takes
// every tap, opens no link, and sits below the dialog layer so that the gate and the settings
// show over it. UI thread.
class RestScreen : public engine::Component {
public:
    static constexpr double FADE_IN_SECONDS = 0.6;
    static constexpr const char* REST_TITLE = "Time to rest";
    static constexpr const char* NIGHT_TITLE = "Good night";
    static constexpr const char* GROWN_UPS_HEAD = "Grown-ups";
    static constexpr const char* GROWN_UPS_TEXT = "Give 15 more minutes today, or change the screen time settings.";
    static constexpr const char* MORE_TIME = "15 more minutes";
    static constexpr const char* SETTINGS = "Settings";
    // The name the sound is traced with.
    static constexpr const char* SOUND_NAME = "REST";

    // Set in the scene.
    engine::GameObject* panel = nullptr;
    engine::CanvasGroup* group = nullptr;
    engine::Label* title = nullptr;
    engine::Image* picture = nullptr;
    std::optional<engine::Sprite> restPicture;
    std::optional<engine::Sprite> nightPicture;
    engine::AudioSourceComponent* source = nullptr;
    engine::AudioClipPtr sound;
    ScreenTime* screenTime = nullptr;

    // Dresses the screen for `kind`, plays the sound once (unless sounds are off) and fades in
    // from where it is.
    void Show(RestKind kind);
    // The screen up at `alpha`, without a sound: the last video fades out under it.
    void ShowFading(float alpha);
    void Hide();
    bool IsShown() const;

    // The grown-ups' button: the parental gate, then the choice of more time or the settings.
    void AskGrownUps();

    void Update() override;

private:
    void SetAlpha(float alpha);
    void PlaySoundOnce();
    void SetPromoShortcutHeld(bool held);

    float targetAlpha = 0;
    // Shown for a rest (not only fading in over the last video): its sound has played.
    bool resting = false;
};

}  // namespace kesto::screentime
