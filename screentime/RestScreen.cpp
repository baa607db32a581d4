/*
 * Drives the panel that covers the app during a rest. Show sets a target alpha of 1 and Update
 * raises the group towards it frame by frame, while ShowFading sets alpha and target together so
 * that its caller steers the fade. Both hold the promo shortcut until Hide releases it.
 */
#include "screentime/RestScreen.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "config/ManagerLocator.h"
#include "dialogs/Dialogs.h"
#include "dialogs/GenericDialog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/media/AudioSourceComponent.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "screentime/ScreenTime.h"
#include "storage/UserSetting.h"

namespace kesto::screentime {

using ui::dialogs::Dialogs;

void RestScreen::Show(RestKind kind) {
    const bool night = kind == RestKind::GoodNight;
    if (title) title->text = night ? NIGHT_TITLE : REST_TITLE;
    if (picture) picture->sprite = night ? nightPicture : restPicture;
    // A panel that is already up keeps its alpha: after ShowFading(0.4) the fade goes on from 0.4
    // instead of dropping to 0.
    if (!IsShown()) SetAlpha(0);
    panel->SetActive(true);
    targetAlpha = 1;
    SetPromoShortcutHeld(true);
    // Once for each rest, also after the last video faded out under the screen.
    if (!resting) PlaySoundOnce();
    // Stays set until Hide, so a Show that changes the kind during a rest is silent. ShowFading
    // leaves it alone, so the Show after a fade still plays.
    resting = true;
}

void RestScreen::ShowFading(float alpha) {
    panel->SetActive(true);
    SetAlpha(alpha);
    targetAlpha = alpha;
    SetPromoShortcutHeld(true);
}

void RestScreen::Hide() {
    resting = false;
    panel->SetActive(false);
    targetAlpha = 0;
    SetAlpha(0);
    SetPromoShortcutHeld(false);
}

bool RestScreen::IsShown() const { return panel && panel->activeSelf(); }

void RestScreen::Update() {
    if (!group || !IsShown() || group->alpha >= targetAlpha) return;
    // A frame of 0.03 s adds 0.05, and the minimum below keeps the last step from passing the
    // target.
    const auto step = static_cast<float>(engine::Time::UnscaledDeltaTime() / FADE_IN_SECONDS);
    SetAlpha(std::min(targetAlpha, group->alpha + step));
}

void RestScreen::SetAlpha(float alpha) {
    if (group) group->alpha = alpha;
}

void RestScreen::PlaySoundOnce() {
    if (!source || !sound || !ManagerLocator<UserSetting>::Get().GetSoundsVal()) return;
    source->PlayOneShot(sound);
    engine::Trace::Emit([] { return engine::Trace::Json{{"ev", "sound"}, {"clip", SOUND_NAME}}; });
}

// The O key would show the promo dialog, whose pictures open store links without the gate.
void RestScreen::SetPromoShortcutHeld(bool held) {
    if (auto* dialogs = ManagerLocator<Dialogs>::Find()) dialogs->promoShortcutHeld = held;
}

void RestScreen::AskGrownUps() {
    auto* dialogs = ManagerLocator<Dialogs>::Find();
    if (!dialogs) return;
    // The dialog's action can run after this component is gone, so it asks the captured life
    // before it reads the screenTime member.
    auto life = Life();
    dialogs->ShowGenericDialog(
        GROWN_UPS_HEAD, GROWN_UPS_TEXT,
        {misc::LabelledAction(MORE_TIME,
                              [this, life, dialogs] {
                                  if (dialogs->genericDialog()) dialogs->genericDialog()->Close();
                                  if (life->Alive() && screenTime) screenTime->Extend();
                              }),
         misc::LabelledAction(SETTINGS, [dialogs] { dialogs->ShowDialogDirect(Dialogs::DialogType::Settings); })},
        true);
}

}  // namespace kesto::screentime
