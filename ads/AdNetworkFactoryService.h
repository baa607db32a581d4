#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdCallbackTypes.h"
#include "ads/IBannerAd.h"
#include "ads/IInterestialAd.h"
#include "ads/IRewardVideoAd.h"

namespace kesto::ads {

// Turns a remote network list ("superawesome|adex|admob", split at every "|", nothing trimmed
// or folded) into one adapter per listed network, in list order. A name without an adapter of
// the kind asked for is logged as "Undefined Network Found :" and skipped. The caller owns the
// adapters; creating some of them starts their first request at once.
class AdNetworkFactoryService {
public:
    enum class ADNETWORK : std::int32_t {
        ADMOB = 0,
        ADEX = 1,
        READADEX = 2,
        SUPERAWESOME = 3,
        YODO = 4,
        KIDOZ = 5,
        LOCAL = 6
    };

    using BannerAds = std::vector<std::unique_ptr<IBannerAd>>;
    using InterestialAds = std::vector<std::unique_ptr<IInterestialAd>>;
    using RewardAds = std::vector<std::unique_ptr<IRewardVideoAd>>;

    static BannerAds GetBannerAds(const std::string& networks, const OnBannerReady& onBannerReady);
    static InterestialAds GetInterestialAds(const std::string& networks, const AdCompletion& OnComplete);
    static RewardAds GetRewardAds(const std::string& remoteVal, const AdCompletion& OnComplete,
                                  const AdCompletion& OnInComplete);

    // The list names of the networks, exact and case-sensitive.
    static const std::map<std::string, ADNETWORK>& networkMapping();

private:
    static std::unique_ptr<IBannerAd> GetBanner(ADNETWORK type, const OnBannerReady& onBannerReady);
    static std::unique_ptr<IInterestialAd> GetInterestial(ADNETWORK type, const AdCompletion& OnComplete);
    static std::unique_ptr<IRewardVideoAd> GetReward(ADNETWORK type, const AdCompletion& OnComplete,
                                                     const AdCompletion& OnInComplete);
};

}  // namespace kesto::ads
