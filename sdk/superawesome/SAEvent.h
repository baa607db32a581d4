#pragma once

#include <functional>

namespace kesto::sdk::superawesome {

// The events of the SuperAwesome SDK, with the SDK's numbers.
enum class SAEvent {
    adLoaded = 0,
    adEmpty = 1,
    adFailedToLoad = 2,
    adAlreadyLoaded = 3,
    adShown = 4,
    adFailedToShow = 5,
    adClicked = 6,
    adEnded = 7,
    adClosed = 8,
};

// The network the local ad server knows this SDK's banners and full-screen ads by.
inline constexpr const char* NETWORK = "superawesome";

// Every ad object reports to one callback: the placement and what happened.
using SAEventCallback = std::function<void(int placementId, SAEvent event)>;

}  // namespace kesto::sdk::superawesome
