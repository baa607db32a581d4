#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Subscription.h"
#include "promo/PromoApp.h"

namespace kesto::engine {
class GameObject;
class Image;
}  // namespace kesto::engine

namespace kesto::promo {
class PromoApps;
}

namespace kesto::ui {

namespace dialogs {
class Dialogs;
}

// The fixed buttons of the catalogue's main screen: settings, rate us and quit behind the
// parental gate, and the promotion area, which shows one promoted app after another and opens
// the promo dialog without the gate. UI thread.
class MainInteractables : public engine::Component {
public:
    static constexpr double PROMO_PERIOD_SECONDS = 5;

    // Set in the scene: the promotion thumbnail; its parent is the promotion area.
    engine::Image* promoImage = nullptr;
    engine::GameObject* promoParentObject = nullptr;

    // Takes the dialog manager and the promo catalogue, then shows the first promotion.
    void Start() override;

    // Finds the promotion area, follows the catalogue's lists and shows the first app if any.
    void SetPromoAfterLoaded();
    void NextPromo();
    void OnPromoUpdate(const promo::PromoAppList& apps);

    void ClickSettings();
    void ClickRateUs();
    // "Quit?" behind the gate; its "Yes" quits the app.
    void ClickQuit();
    void ClickPromo();

    // The shown app's place in the list; -1 while none has been shown.
    std::int32_t promoIndex() const { return _promoIndex; }

private:
    // Shows the app at _promoIndex of the catalogue's current list.
    void ShowPromo();
    // One rotation timer: the first step 5 s from now, then every 5 s.
    void StartRotation();
    // Hides the promotion area and stops its rotation until a list with apps arrives.
    void HidePromo();

    dialogs::Dialogs* _dialogs = nullptr;
    promo::PromoApps* _promo = nullptr;
    // The catalogue's new lists, while this lives.
    engine::Subscription _promoLoaded;
    std::int32_t _promoIndex = -1;
    engine::DelayedCallId _rotation = 0;
};

}  // namespace kesto::ui
