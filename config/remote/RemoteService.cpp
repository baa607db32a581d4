/*
 * Looks up ad settings in the remote settings, each under a key named like its method, and passes
 * a default along. Network lists default to fixed names joined by "|", the AdMob ids to the
 * operator's configuration. That configuration is read at each call, so the defaults follow a
 * later OperatorConfig::Set.
 */
#include "config/remote/RemoteService.h"

#include "config/OperatorConfig.h"
#include "engine/store/RemoteSettings.h"

namespace kesto::remote {

using engine::RemoteSettings;

std::string RemoteService::BANNER_NETWORKS_KEY() {
    return RemoteSettings::GetString("BANNER_NETWORKS_KEY", "superawesome|adex|readadex|admob");
}

std::string RemoteService::INTERESTIAL_NETWORKS_KEY() {
    return RemoteSettings::GetString("INTERESTIAL_NETWORKS_KEY", "superawesome|adex|readadex|admob|kidoz|local");
}

std::string RemoteService::REWARD_NETWORKS_KEY() {
    return RemoteSettings::GetString("REWARD_NETWORKS_KEY", "superawesome");
}

std::string RemoteService::ADMOB_BANNER_ADS_KEY() {
    return RemoteSettings::GetString("ADMOB_BANNER_ADS_KEY", OperatorConfig::Current().admobBannerUnitId);
}

std::string RemoteService::ADMOB_INTERSTITIAL_ADS_KEY() {
    return RemoteSettings::GetString("ADMOB_INTERSTITIAL_ADS_KEY", OperatorConfig::Current().admobInterstitialUnitId);
}

std::string RemoteService::ADMOB_ID_KEY() {
    return RemoteSettings::GetString("ADMOB_ID_KEY", OperatorConfig::Current().admobAppId);
}

}  // namespace kesto::remote
