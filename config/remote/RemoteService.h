#pragma once

#include <string>

namespace kesto::remote {

// Ad-network lists and AdMob identifiers from the remote settings. Every read asks the remote
// settings anew, so callers read once during their own set-up. UI thread.
class RemoteService {
public:
    // Network names separated by "|", in order of preference.
    static std::string BANNER_NETWORKS_KEY();
    static std::string INTERESTIAL_NETWORKS_KEY();
    static std::string REWARD_NETWORKS_KEY();
    // Defaults from the operator configuration.
    static std::string ADMOB_BANNER_ADS_KEY();
    static std::string ADMOB_INTERSTITIAL_ADS_KEY();
    static std::string ADMOB_ID_KEY();
};

}  // namespace kesto::remote
