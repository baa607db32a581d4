/*
 * Keeps reward videos a separate type from interstitials, adding no operations.
 */
#pragma once

#include "ads/IFullScreenAd.h"

namespace kesto::ads {

class IRewardVideoAd : public IFullScreenAd {};

}  // namespace kesto::ads
