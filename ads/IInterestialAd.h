/*
 * Gives interstitial adapters their own type; IFullScreenAd supplies the operations.
 */
#pragma once

#include "ads/IFullScreenAd.h"

namespace kesto::ads {

class IInterestialAd : public IFullScreenAd {};

}  // namespace kesto::ads
