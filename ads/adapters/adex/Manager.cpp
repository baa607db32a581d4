/*
 * Hands out the adex unit ids, looked up in the current operator configuration at each call.
 */
#include "ads/adapters/adex/Manager.h"

#include "config/OperatorConfig.h"

namespace kesto::ads::adex {

std::string Manager::BANNERID() { return OperatorConfig::Current().adexBannerUnitId; }
std::string Manager::INTERESTIALID() { return OperatorConfig::Current().adexInterstitialUnitId; }

}  // namespace kesto::ads::adex
