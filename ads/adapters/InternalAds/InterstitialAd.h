#pragma once

#include <string>

#include "ads/AdCallbackTypes.h"
#include "ads/IInterestialAd.h"
#include "ads/adapters/InternalAds/InternalAdManager.h"
#include "engine/core/Alive.h"
#include "engine/core/Subscription.h"

namespace kesto::ads::InternalAds {

// The house ad as an interstitial: always ready, needs no network. Its screen is built hidden
// when the adapter is made and built again should it have gone.
class InterstitialAd : public IInterestialAd {
public:
    static constexpr const char* INTERNAL_AD_PATH = "InternalAd/InternalAdManager";

    explicit InterstitialAd(AdCompletion onComplete);
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    bool IsAdReady() override { return true; }
    void ShowAd() override;

    InternalAdManager* internalAdCanvas() const { return internalAdCanvasRef.Get(); }
    std::string internalAdPath;
    AdCompletion OnComplete;

private:
    void CreateInternalAd();

    engine::Alive<InternalAdManager> internalAdCanvasRef;
    engine::Subscription panelClosed;
};

}  // namespace kesto::ads::InternalAds
