/*
 * Answers the main screen's buttons and runs a timed slideshow of promoted apps. Start looks up
 * the managers, then either shows app 0 with the timer running or hides the area; from then on the
 * timer drives NextPromo and the catalogue's event drives OnPromoUpdate. Both work on _promoIndex,
 * where -1 means no app is shown and no timer runs. Start must come before the clicks, which use
 * the managers it found.
 */
#include "grownups/MainInteractables.h"

#include "config/ManagerLocator.h"
#include "config/analytics/AnalyticsConst.h"
#include "dialogs/Dialogs.h"
#include "engagement/AnalyticsScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/ui/Image.h"
#include "promo/PromoApps.h"

namespace kesto::ui {

using dialogs::Dialogs;
using engine::Log;

void MainInteractables::Start() {
    _dialogs = ManagerLocator<Dialogs>::Find();
    _promo = ManagerLocator<promo::PromoApps>::Find();
    SetPromoAfterLoaded();
}

void MainInteractables::SetPromoAfterLoaded() {
    promoParentObject = promoImage->gameObject()->parent();
    if (!_promo) return;
    // Listening starts before the empty check, so a list that arrives after an empty start still
    // reaches OnPromoUpdate and brings the area back.
    _promoLoaded = _promo->promoLoaded.Listen(this, &MainInteractables::OnPromoUpdate);
    if (_promo->apps().empty()) {
        HidePromo();
        return;
    }
    _promoIndex = 0;
    ShowPromo();
    StartRotation();
}

// Always the catalogue's current list, so a new list takes effect at the next step.
void MainInteractables::NextPromo() {
    if (!_promo || _promo->apps().empty()) return;
    // Wraps to the front: with three apps the index goes 0, 1, 2, 0.
    _promoIndex = (_promoIndex + 1) % static_cast<std::int32_t>(_promo->apps().size());
    promoImage->sprite = _promo->apps()[static_cast<std::size_t>(_promoIndex)]->thumbnail();
}

void MainInteractables::OnPromoUpdate(const promo::PromoAppList& apps) {
    Log::Info("Promo update");
    // Nothing to promote: no area, rather than the old list's picture opening an empty dialog.
    if (apps.empty()) {
        HidePromo();
        return;
    }
    promoParentObject->SetActive(true);
    const auto count = static_cast<std::int32_t>(apps.size());
    // The place still exists in the new list, so the running timer is left alone and the picture
    // changes at its next step.
    if (_promoIndex >= 0 && _promoIndex < count) return;
    if (_promoIndex == -1) {
        Log::Info("promo update-2");
        _promoIndex = 0;
    } else {
        Log::Info("promo update-1");
        // Brings a place past the end of a shorter list back into range: 5 with three apps becomes
        // 2.
        _promoIndex %= count;
    }
    ShowPromo();
    StartRotation();
}

void MainInteractables::ShowPromo() {
    // _promoIndex must already be a valid place in the list; both callers set it first.
    promoImage->sprite = _promo->apps()[static_cast<std::size_t>(_promoIndex)]->thumbnail();
    promoImage->SetEnabled(true);
    promoParentObject->SetActive(true);
}

void MainInteractables::HidePromo() {
    CancelInvoke(_rotation);
    _promoIndex = -1;
    if (promoParentObject) promoParentObject->SetActive(false);
}

void MainInteractables::StartRotation() {
    // Without this a second call would leave two timers, each advancing the picture.
    CancelInvoke(_rotation);
    _rotation = InvokeRepeating([this] { NextPromo(); }, PROMO_PERIOD_SECONDS, PROMO_PERIOD_SECONDS);
}

void MainInteractables::ClickSettings() {
    Log::Error("settings button clicked");
    _dialogs->ShowDialog(Dialogs::DialogType::Settings);
    ManagerLocator<AnalyticsScript>::Get().LogEvent(analytics::AnalyticsConst::SETTINGS_CLICKED, "", "");
    Log::Error("after settings analtics");
}

// Once the gate is passed the manager logs "rate_us" and runs the in-app review.
void MainInteractables::ClickRateUs() { _dialogs->ShowDialog(Dialogs::DialogType::RateUs); }

void MainInteractables::ClickQuit() {
    _dialogs->ShowGenericDialog(
        "Quit?", "Are you sure you want to quit?",
        {misc::LabelledAction("Yes", [] { engine::Application::Quit(); }), misc::LabelledAction("Cancel")}, false);
}

void MainInteractables::ClickPromo() {
    if (!_promo || _promo->apps().empty()) return;
    _dialogs->ShowDialogDirect(Dialogs::DialogType::Promo);
}

}  // namespace kesto::ui
