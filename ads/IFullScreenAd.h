#pragma once

namespace kesto::ads {

// One network's full-screen ad. IsAdReady never starts a request; callers ask it before ShowAd.
class IFullScreenAd {
public:
    virtual ~IFullScreenAd() = default;
    virtual void ShowAd() = 0;
    virtual bool IsAdReady() = 0;
};

}  // namespace kesto::ads
