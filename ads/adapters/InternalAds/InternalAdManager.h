#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ads/adapters/InternalAds/PromoJsonData.h"
#include "config/MBSingleton.h"
#include "engine/core/Multicast.h"
#include "engine/media/Sprite.h"

namespace kesto::engine {
class Image;
}

namespace kesto::ads::InternalAds {

// One entry of the house-ad list: the store link and the picture.
struct PromoData {
    std::string marketUrl;
    std::optional<engine::Sprite> panelSprite;
};

// The house-ad screen: a full-screen panel with the picture of one of our own apps, which opens
// that app's store page when tapped and goes away with its close button. One live instance,
// kept across scene loads. UI thread.
class InternalAdManager : public MBSingleton<InternalAdManager> {
public:
    PromoJsonDatas promoJsonDatas;
    std::vector<PromoData> promoData;
    engine::Image* panelImage = nullptr;
    engine::Multicast<> onPanelClosed;
    engine::GameObject* panelObject = nullptr;
    std::int32_t currentElement = 0;
    std::string jsonPath = "InternalAd/PromoData";
    // Between a show that put an entry up and its close.
    bool showing = false;

    // Fills the house-ad list from the data file and its pictures.
    void LoadData();
    // Shows the panel with an entry picked at random. With an empty list there is nothing to
    // show: the ad ends at once, so whoever waits for its close goes on.
    void Show();
    // Opens the shown entry's store link; the panel stays.
    void OnClick();
    // Hides the panel and reports the close.
    void OnClose();
    void OnDestroy() override;
};

}  // namespace kesto::ads::InternalAds
