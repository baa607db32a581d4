#pragma once

namespace kesto::scenes {

// The promo dialog's template (DialogTemplates::PROMO_DIALOG) and the template of one of its
// app buttons: a card with a title, a close button, a row of large app images that scrolls
// sideways, and the loading panel over the row.
class PromoDialogTemplate {
public:
    static constexpr const char* PROMO_BUTTON = "Dialogs/PromoButton";

    static void Register();
};

}  // namespace kesto::scenes
