#pragma once

#include <memory>
#include <string>

#include "engine/core/Multicast.h"
#include "sdk/googleads/AdRequest.h"

namespace kesto::sdk::googleads {

// A full-screen ad of one ad unit. Load it with a request; once it reports loaded, Show covers
// the window until the user closes it, and the closed event follows. An ad is shown once.
// Events arrive on the UI thread on a later frame. After Destroy (or the object's end) no event
// of it arrives any more.
class InterstitialAd {
public:
    explicit InterstitialAd(std::string adUnitId);
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    engine::Multicast<>& OnAdLoaded();
    // The message says why no ad came.
    engine::Multicast<std::string>& OnAdFailedToLoad();
    engine::Multicast<>& OnAdClosed();

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    // Shows the loaded ad; logs and does nothing when none is loaded.
    void Show();
    void Destroy();

    const std::string& AdUnitId() const;

private:
    struct State;
    std::shared_ptr<State> state;
};

}  // namespace kesto::sdk::googleads
