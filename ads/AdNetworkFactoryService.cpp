/*
 * A getter splits its list into names, looks them up in one shared table and passes the enum value
 * found to the switch for its kind of ad, which makes the adapter or returns null. An unknown name
 * and a known network without that kind of ad both end as null, so a single check in BuildAds logs
 * and skips either. The callbacks go straight into the adapters, and apart from the constant table
 * nothing is kept here between calls.
 */
#include "ads/AdNetworkFactoryService.h"

#include "ads/adapters/InternalAds/InterstitialAd.h"
#include "ads/adapters/KidozAds/InterestialAd.h"
#include "ads/adapters/SuperawesomeAds/BannerAd.h"
#include "ads/adapters/SuperawesomeAds/InterstitialAd.h"
#include "ads/adapters/SuperawesomeAds/RewardAd.h"
#include "ads/adapters/adex/BannerAd.h"
#include "ads/adapters/adex/InterestialAd.h"
#include "ads/adapters/admob/BannerAd.h"
#include "ads/adapters/admob/InterestialAd.h"
#include "ads/adapters/readadex/BannerAd.h"
#include "ads/adapters/readadex/InterestialAd.h"
#include "engine/core/Log.h"

namespace kesto::ads {

using engine::Log;

namespace {

// For "adex|admob" the first bar is at 4, so the first item is substr(0, 4) and start becomes 5;
// the next search finds no bar and the rest is the last item. Empty items are kept: an empty list
// gives one empty item. A trailing bar leaves start equal to the length, which substr accepts and
// answers with an empty string.
std::vector<std::string> SplitNetworks(const std::string& networks) {
    std::vector<std::string> items;
    std::string::size_type start = 0;
    while (true) {
        const auto bar = networks.find('|', start);
        items.push_back(networks.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) return items;
        start = bar + 1;
    }
}

// The adapters of one kind for every usable item of the list, in list order.
template <typename Ad, typename Make>
std::vector<std::unique_ptr<Ad>> BuildAds(const std::vector<std::string>& items, Make make) {
    std::vector<std::unique_ptr<Ad>> ads;
    const auto& mapping = AdNetworkFactoryService::networkMapping();
    // A name listed twice gives two separate adapters. The order matters to the interstitial
    // service, which shows the first ready one, so the list doubles as a priority order.
    for (const auto& item : items) {
        auto found = mapping.find(item);
        // make may return null as well, when the network is known but has no adapter of this kind;
        // "kidoz" in a banner list takes that way.
        std::unique_ptr<Ad> ad = found == mapping.end() ? nullptr : make(found->second);
        if (!ad) {
            Log::Info("Undefined Network Found :" + item);
            continue;
        }
        ads.push_back(std::move(ad));
    }
    return ads;
}

}  // namespace

const std::map<std::string, AdNetworkFactoryService::ADNETWORK>& AdNetworkFactoryService::networkMapping() {
    // Built once, at the first call, and handed out by reference after that. YODO has no entry, so
    // no list can select it. A new network needs a name here and a case in the switch of each kind
    // it offers.
    static const std::map<std::string, ADNETWORK> mapping = {
        {"admob", ADNETWORK::ADMOB},       {"adex", ADNETWORK::ADEX},
        {"readadex", ADNETWORK::READADEX}, {"superawesome", ADNETWORK::SUPERAWESOME},
        {"kidoz", ADNETWORK::KIDOZ},       {"local", ADNETWORK::LOCAL},
    };
    return mapping;
}

AdNetworkFactoryService::BannerAds AdNetworkFactoryService::GetBannerAds(const std::string& networks,
                                                                         const OnBannerReady& onBannerReady) {
    // Capturing by reference is enough, because BuildAds calls the lambda only before it returns
    // and does not keep it.
    return BuildAds<IBannerAd>(SplitNetworks(networks), [&](ADNETWORK type) { return GetBanner(type, onBannerReady); });
}

AdNetworkFactoryService::InterestialAds AdNetworkFactoryService::GetInterestialAds(const std::string& networks,
                                                                                   const AdCompletion& OnComplete) {
    const auto items = SplitNetworks(networks);
    // Logs the whole list before the first adapter is made, including names that are skipped
    // afterwards.
    for (const auto& item : items) Log::Info("####### ALLOWED NETWORKS :-" + item);
    return BuildAds<IInterestialAd>(items, [&](ADNETWORK type) { return GetInterestial(type, OnComplete); });
}

AdNetworkFactoryService::RewardAds AdNetworkFactoryService::GetRewardAds(const std::string& remoteVal,
                                                                         const AdCompletion& OnComplete,
                                                                         const AdCompletion& OnInComplete) {
    return BuildAds<IRewardVideoAd>(SplitNetworks(remoteVal),
                                    [&](ADNETWORK type) { return GetReward(type, OnComplete, OnInComplete); });
}

std::unique_ptr<IBannerAd> AdNetworkFactoryService::GetBanner(ADNETWORK type, const OnBannerReady& onBannerReady) {
    switch (type) {
        case ADNETWORK::ADMOB: return std::make_unique<admob::BannerAd>(onBannerReady);
        case ADNETWORK::ADEX: return std::make_unique<adex::BannerAd>(onBannerReady);
        case ADNETWORK::READADEX: return std::make_unique<readadex::BannerAd>(onBannerReady);
        case ADNETWORK::SUPERAWESOME: return std::make_unique<SuperawesomeAds::BannerAd>(onBannerReady);
        // KIDOZ, LOCAL and YODO have no banner and end here; the null makes BuildAds skip the
        // item.
        default: return nullptr;
    }
}

std::unique_ptr<IInterestialAd> AdNetworkFactoryService::GetInterestial(ADNETWORK type,
                                                                        const AdCompletion& OnComplete) {
    switch (type) {
        case ADNETWORK::ADMOB: return std::make_unique<admob::InterestialAd>(OnComplete);
        case ADNETWORK::ADEX: return std::make_unique<adex::InterestialAd>(OnComplete);
        case ADNETWORK::READADEX: return std::make_unique<readadex::InterestialAd>(OnComplete);
        case ADNETWORK::SUPERAWESOME: return std::make_unique<SuperawesomeAds::InterstitialAd>(OnComplete);
        case ADNETWORK::KIDOZ: return std::make_unique<KidozAds::InterestialAd>(OnComplete);
        case ADNETWORK::LOCAL: return std::make_unique<InternalAds::InterstitialAd>(OnComplete);
        // YODO is the one enumerator without a case above.
        default: return nullptr;
    }
}

std::unique_ptr<IRewardVideoAd> AdNetworkFactoryService::GetReward(ADNETWORK type, const AdCompletion& OnComplete,
                                                                   const AdCompletion& OnInComplete) {
    // SUPERAWESOME is the one source of reward videos, so "superawesome|adex" gives a single
    // adapter and one log line for "adex".
    if (type == ADNETWORK::SUPERAWESOME) return std::make_unique<SuperawesomeAds::RewardAd>(OnComplete, OnInComplete);
    return nullptr;
}

}  // namespace kesto::ads
