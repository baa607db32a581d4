#pragma once

#include "engine/core/Component.h"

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
    void OnDestroy() override;

private:
    void OnBannerShown(bool shown);
};

}  // namespace kesto::scenes
