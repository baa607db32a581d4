#pragma once

#include <cstdint>

#include "engine/core/Component.h"

namespace kesto::engine {
class GameObject;
class Image;
}  // namespace kesto::engine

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

    void ClickSettings();
    void ClickRateUs();
    // "Quit?" behind the gate; its "Yes" quits the app.
    void ClickQuit();
    void ClickPromo();

private:
    dialogs::Dialogs* _dialogs = nullptr;
};

}  // namespace kesto::ui
