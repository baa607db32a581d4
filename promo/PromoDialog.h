#pragma once

#include <string>
#include <vector>

#include "dialogs/DialogBase.h"
#include "engine/core/Subscription.h"
#include "promo/PromoApp.h"

namespace kesto::engine {
class GameObject;
class Image;
class RectTransform;
}  // namespace kesto::engine
namespace kesto::promo {
class PromoApps;
}

namespace kesto::ui::dialogs {

// The promoted apps' large images as a row of buttons; a tap opens that app's store link. The
// row is built once and rebuilt at the next showing after the catalogue announced a new list;
// while the images load, a loading panel is shown. The panel tells no percentage: the only
// figure the catalogue has is how far the one picture it waits for has come, which would run
// to 100% and back to 0 once for every picture, and built-in pictures have none at all. Its
// bar moves on its own instead (scene data). Opened without the parental gate. UI thread.
class PromoDialog : public DialogBase {
public:
    // Set in the scene: the row's content area, the template (prefab path) of one button, the
    // loading panel.
    engine::RectTransform* promoContainer = nullptr;
    std::string promoButtonTemplate;
    engine::GameObject* promoLoading = nullptr;

    // Loads the images first when the row is due for a rebuild, then shows the dialog.
    void Show() override;
    // Takes the catalogue the master hands out and listens for new lists.
    void InitPromo();
    // A new list: the row is rebuilt at the next showing, not at once.
    void PromoLoaded(const promo::PromoAppList& apps);
    // One button per app, in list order, in place of the old ones.
    void ResetPromo(const promo::PromoAppList& apps);
    void ClickApp(const std::string& url);

    const std::vector<engine::Image*>& promoImages() const { return _promoImages; }
    bool promoResetRequired() const { return _promoResetRequired; }

private:
    void ShowLoading(bool shown);
    void OnImagesLoaded();
    void OnImagesFailed();

    promo::PromoApps* _promo = nullptr;
    // The catalogue's new lists, while this lives.
    engine::Subscription _promoLoaded;
    std::vector<engine::Image*> _promoImages;
    bool _promoResetRequired = true;
};

}  // namespace kesto::ui::dialogs
