/*
 * Builds the ad request for a unit and writes its optional diagnostic lines.
 */
#include "ads/adapters/google/GoogleAdUnit.h"

#include "config/AppGlobalConst.h"
#include "engine/core/Log.h"

namespace kesto::ads::google {

sdk::googleads::AdRequest GoogleAdUnit::BuildRequest() const {
    if (!taggedRequest) return sdk::googleads::AdRequest::Builder().Build();
    return sdk::googleads::AdRequest::Builder()
        .TagForChildDirectedTreatment(AppGlobalConst::CHILD_AD_ALLOWED)
        .AddExtra("max_ad_content_rating", "G")
        .Build();
}

void GoogleAdUnit::Log(const char* line, const std::string& suffix) {
    // The null check has to come first: joining a null pointer to a string is undefined.
    if (line) engine::Log::Info(line + suffix);
}

}  // namespace kesto::ads::google
