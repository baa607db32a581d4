/*
 * Holds the AdMob ids in one stored set, shared by the getters. Whichever getter is called first
 * reads all three ids and initialises the SDK; later calls only copy from the set until the static
 * reset empties it.
 */
#include "ads/adapters/admob/Manager.h"

#include <optional>

#include "config/remote/RemoteService.h"
#include "engine/core/StaticResets.h"
#include "sdk/googleads/MobileAds.h"

namespace kesto::ads::admob {

namespace {

struct Ids {
    std::string banner;
    std::string interstitial;
    std::string app;
};

std::optional<Ids>& Loaded() {
    static std::optional<Ids> ids;
    return ids;
}

const Ids& Get() {
    auto& ids = Loaded();
    if (!ids) {
        ids = Ids{remote::RemoteService::ADMOB_BANNER_ADS_KEY(), remote::RemoteService::ADMOB_INTERSTITIAL_ADS_KEY(),
                  remote::RemoteService::ADMOB_ID_KEY()};
        // Comes after the assignment because it takes the app id from the stored set.
        sdk::googleads::MobileAds::Initialize(ids->app);
    }
    return *ids;
}

// Read again, and the SDK initialised again, at the next use.
[[maybe_unused]] const bool resetRegistered =
    engine::StaticResets::Register(engine::StaticResets::Layer::App, [] { Loaded().reset(); });

}  // namespace

std::string Manager::BANNERID() { return Get().banner; }
std::string Manager::INTERESTIALID() { return Get().interstitial; }
std::string Manager::ADMOB_ID() { return Get().app; }

}  // namespace kesto::ads::admob
