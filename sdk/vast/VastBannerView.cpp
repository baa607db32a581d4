/*
 * Puts a loaded picture on a given object as an image with a button and reports it as seen at
 * once. A tap goes to Click, which sends the click tracking and opens the gate; the gate's answer
 * decides whether the link is opened. The creative is shared, so the view and a waiting gate can
 * each keep it.
 */
#include "sdk/vast/VastBannerView.h"

#include "engine/core/Alive.h"
#include "engine/core/GameObject.h"
#include "engine/media/Sprite.h"
#include "engine/platform/Application.h"
#include "engine/render/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "sdk/vast/VastBeacons.h"
#include "sdk/vast/VastGate.h"

namespace kesto::sdk::vast {

VastBannerView* VastBannerView::Build(engine::GameObject* root, std::shared_ptr<VastCreative> creative,
                                      engine::GameObject* gateParent) {
    auto* view = root->AddComponent<VastBannerView>();
    view->creative = std::move(creative);
    view->gateParent = gateParent;
    auto* image = root->AddComponent<engine::Image>(engine::Color::White());
    image->sprite = engine::Sprite::Whole(view->creative->picture);
    image->aspect = engine::AspectHandling::Preserve;
    root->AddComponent<engine::Button>()->onClick.Subscribe([view] { view->Click(); });
    const VastCreative& shown = *view->creative;
    VastBeacons::Fire("impression", shown.impressions, shown.macros, shown.context);
    VastBeacons::Fire("creativeView", shown.image ? shown.image->creativeView : std::vector<std::string>{},
                      shown.macros, shown.context);
    return view;
}

void VastBannerView::Click() {
    // A second tap while the gate is up is ignored, so one question counts as one click; a picture
    // without a link takes no taps.
    if (gateOpen || !creative->image || creative->image->clickThrough.empty()) return;
    VastBeacons::Fire("click", creative->image->clickTracking, creative->macros, creative->context);
    gateOpen = true;
    // The gate may outlive the banner (it is hidden while the gate is up): it holds the ad.
    auto held = creative;
    VastGate::Ask(gateParent, [held, self = engine::Alive<VastBannerView>(this)](bool passed) {
        // Cleared on either answer, so a banner that still exists can be tapped again after a
        // refusal.
        if (auto* view = self.Get()) view->gateOpen = false;
        // The link goes through the platform, which applies the app's link policy.
        if (passed) engine::Application::OpenURL(held->image->clickThrough);
    });
}

}  // namespace kesto::sdk::vast
