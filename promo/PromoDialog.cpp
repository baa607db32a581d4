#include "promo/PromoDialog.h"

#include <nlohmann/json.hpp>

#include "config/ManagerLocator.h"
#include "config/OperatorConfig.h"
#include "dialogs/LinkOut.h"
#include "engine/core/Alive.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefabs.h"
#include "engine/core/Trace.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "promo/PromoApps.h"

namespace kesto::ui::dialogs {

using engine::Log;

void PromoDialog::InitPromo() {
    _promo = ManagerLocator<promo::PromoApps>::Find();
    if (!_promo) return;
    _promoLoaded = _promo->promoLoaded.Listen(this, &PromoDialog::PromoLoaded);
}

void PromoDialog::Show() {
    if (!_promo) InitPromo();
    if (_promoResetRequired && _promo) {
        ShowLoading(true);
        // The images load on the catalogue's host, which outlives this dialog: the callbacks
        // only reach the dialog while it exists.
        engine::Alive<PromoDialog> self(this);
        _promo->LoadImages(
            {},  // no figure to show: see the class comment
            [self] {
                if (auto* dialog = self.Get()) dialog->OnImagesLoaded();
            },
            [self](const std::string&) {
                if (auto* dialog = self.Get()) dialog->OnImagesFailed();
            });
    }
    DialogBase::Show();
}

void PromoDialog::OnImagesLoaded() {
    ResetPromo(_promo->apps());
    ShowLoading(false);
}

void PromoDialog::OnImagesFailed() {
    Log::Info("[promo] Failed load promo images.");
    // Closing a dialog that is no longer shown would take the overlay from whichever dialog is
    // on screen now.
    if (gameObject()->activeSelf()) Close();
}

void PromoDialog::ShowLoading(bool shown) {
    if (promoLoading) promoLoading->SetActive(shown);
    engine::Trace::Emit({{"ev", "promo"}, {"op", "loading"}, {"shown", shown}});
}

// The list itself is not needed here: OnImagesLoaded reads the catalogue's current apps once their
// pictures are in.
void PromoDialog::PromoLoaded(const promo::PromoAppList&) { _promoResetRequired = true; }

void PromoDialog::ResetPromo(const promo::PromoAppList& apps) {
    for (engine::Image* image : _promoImages) {
        if (image) engine::GameObject::Destroy(image->gameObject());
    }
    // Sized first so that slot i belongs to app i; a slot stays null where no button or no Image
    // came about.
    _promoImages.assign(apps.size(), nullptr);
    for (std::size_t i = 0; i < apps.size(); ++i) {
        engine::GameObject* button = engine::Prefabs::Instantiate(promoButtonTemplate, promoContainer->gameObject());
        if (!button) break;
        auto* image = button->GetComponent<engine::Image>();
        if (image) image->sprite = apps[i]->image();
        _promoImages[i] = image;
        if (auto* control = button->GetComponent<engine::Button>()) {
            // The handler holds its own copy of the link, so a later click does not depend on the
            // app object still existing.
            const std::string url = apps[i]->googleUrl;
            control->onClick.Subscribe([this, url] { ClickApp(url); });
        }
    }
    _promoResetRequired = false;
    engine::Trace::Emit({{"ev", "promo"}, {"op", "rebuilt"}, {"count", apps.size()}});
}

void PromoDialog::ClickApp(const std::string& url) { LinkOut::Open(OperatorConfig::Current().StoreLinkFor(url)); }

}  // namespace kesto::ui::dialogs
