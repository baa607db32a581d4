#pragma once

namespace kesto::engine {
class GameObject;
}

namespace kesto::scenes {

// The templates of the dialogs, the overlay, the toast and the pop-in, laid out for a
// 1280x720 landscape screen.
class DialogTemplates {
public:
    static constexpr const char* PARENTAL_DIALOG = "Dialogs/ParentalDialog";
    static constexpr const char* GENERIC_DIALOG = "Dialogs/GenericDialog";
    static constexpr const char* PROMO_DIALOG = "Dialogs/PromoDialog";
    // Their dialogs come with their own features; until then the manager finds no template.
    static constexpr const char* SETTINGS_DIALOG = "Dialogs/SettingsDialog";
    static constexpr const char* FEEDBACK_DIALOG = "Dialogs/FeedbackDialog";
    static constexpr const char* RATE_US_DIALOG = "Dialogs/RateUsDialog";
    static constexpr const char* OVERLAY = "Dialogs/Overlay";
    static constexpr const char* TOAST = "Dialogs/Toast";
    static constexpr const char* POP_IN = "Dialogs/PopIn";

    // Registers every template above that exists so far with the engine's prefabs.
    static void Register();

    // Above the player's canvas, so that dialogs, toasts and pop-ins show and take taps while a
    // video plays (the player switches the catalogue's canvas off meanwhile).
    static constexpr int DIALOG_SORT_ORDER = 20;
    // The toast's height: it fits the band below the tallest dialog card.
    static constexpr float TOAST_HEIGHT = 34;

    // Makes the dialog layer's own canvas "DialogCanvas", above every other canvas of the scene,
    // and places on it the dialog manager with its templates and the overlay, then the toast and
    // the pop-in. Returns the canvas.
    static engine::GameObject* BuildDialogLayer();
};

}  // namespace kesto::scenes
