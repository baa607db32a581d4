#pragma once

#include "engine/core/Component.h"
#include "engine/core/Subscription.h"

namespace kesto {
class VideoSceneUIManager;
}

namespace kesto::scenes {

// Shows the player screen's banner border while an ad network's banner is on the screen: the
// ad screen's banner notification joined to the player's OnBannerStatusChanged for as long as
// the player screen lives.
class BannerBorderBinding : public engine::Component {
public:
    VideoSceneUIManager* screen = nullptr;

    void Awake() override;

private:
    void OnBannerShown(bool shown);

    engine::Subscription bannerShown;
};

}  // namespace kesto::scenes
