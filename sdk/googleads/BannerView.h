#pragma once

#include <memory>
#include <string>

#include "engine/core/Multicast.h"
#include "sdk/googleads/AdRequest.h"

namespace kesto::sdk::googleads {

enum class AdSize { SmartBanner };
enum class AdPosition { Top, Bottom };

// A banner of one ad unit at the top or bottom edge. Once loaded it displays itself; Show asks
// for that explicitly. Destroy takes it off the screen; after it no event arrives. Events arrive
// on the UI thread on a later frame.
class BannerView {
public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    engine::Multicast<>& OnAdLoaded();
    engine::Multicast<std::string>& OnAdFailedToLoad();

    void LoadAd(const AdRequest& request);
    void Show();
    void Destroy();

    bool IsShowing() const;

private:
    struct State;
    std::shared_ptr<State> state;
};

}  // namespace kesto::sdk::googleads
