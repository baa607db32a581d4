#pragma once

#include <memory>

#include "sdk/superawesome/SAEvent.h"

namespace kesto::sdk::superawesome {

// One banner object: load it for a placement, then play it at its edge (bottom unless set
// otherwise); close takes it off the screen. Events go to its callback on the UI thread on a
// later frame; none arrives once the object is gone.
class SABannerAd {
public:
    SABannerAd();
    ~SABannerAd();
    SABannerAd(const SABannerAd&) = delete;
    SABannerAd& operator=(const SABannerAd&) = delete;

    void SetParentalGate(bool enabled);
    void SetTesting(bool enabled);
    void SetPositionTop();
    void SetPositionBottom();
    void SetCallback(SAEventCallback callback);

    void Load(int placementId);
    // Shows the loaded banner; adFailedToShow when none is loaded.
    void Play();
    void Close();

    bool IsParentalGateEnabled() const;
    bool IsTestingEnabled() const;
    bool IsShowing() const;

private:
    struct State;
    std::shared_ptr<State> state;
};

}  // namespace kesto::sdk::superawesome
