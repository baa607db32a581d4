#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "sdk/vast/VastCreative.h"

namespace kesto::engine {
class GameObject;
}

namespace kesto::sdk::vast {

// A VAST ad's static picture (a NonLinear or companion PNG or JPEG) shown as a banner. Its
// impressions and creativeView fire when it is built; a tap fires the click tracking and asks
// the ad's grown-up gate (over `gateParent`, a full-screen object) before the link out. UI thread.
class VastBannerView : public engine::Component {
public:
    static VastBannerView* Build(engine::GameObject* root, std::shared_ptr<VastCreative> creative,
                                 engine::GameObject* gateParent);

    void Click();

private:
    std::shared_ptr<VastCreative> creative;
    engine::GameObject* gateParent = nullptr;
    bool gateOpen = false;
};

}  // namespace kesto::sdk::vast
