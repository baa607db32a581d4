#pragma once

#include <functional>
#include <string>

#include "sdk/googleads/AdRequest.h"

namespace kesto::ads::google {

// What tells apart the three networks served through the Google Mobile Ads SDK: the ad unit,
// the switch that gates requests, the request options and the diagnostic lines (absent: none).
struct GoogleAdUnit {
    std::function<std::string()> unitId;
    // Absent: never gated.
    std::function<bool()> enabled;
    // With the child-directed tag and the content-rating extra, or a plain request.
    bool taggedRequest = true;

    const char* requestingLine = nullptr;
    const char* loadedLine = nullptr;
    const char* failedLine = nullptr;
    const char* showingLine = nullptr;

    bool IsEnabled() const { return !enabled || enabled(); }
    // The request of this network: tag = CHILD_AD_ALLOWED and "max_ad_content_rating" = "G", or
    // nothing.
    sdk::googleads::AdRequest BuildRequest() const;
    static void Log(const char* line, const std::string& suffix = "");
};

}  // namespace kesto::ads::google
