#pragma once

namespace kesto::scenes {

// The house-ad screen "InternalAd/InternalAdManager": a canvas of its own over the app's screens
// with the panel ("InternalAdManager/Panel"), the promoted app's picture that opens its store
// page ("Panel/Picture") and the close button ("Panel/Close"). Its list is filled from
// "InternalAd/PromoData" when the screen is built.
class InternalAdTemplate {
public:
    static constexpr const char* PATH = "InternalAd/InternalAdManager";
    // Over the player (10), under the ad networks' own screen (100).
    static constexpr int SORT_ORDER = 90;

    static void Register();
};

}  // namespace kesto::scenes
