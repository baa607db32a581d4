#pragma once

#include <string>
#include <vector>

namespace kesto::ads::InternalAds {

// One entry of the house-ad data file: the store link and the resource path of the picture.
struct PromoJsonData {
    std::string marketUrlPath;
    std::string panelSpritePath;
};

// The house-ad data file: {"promoJsonDatas": [{"marketUrlPath": .., "panelSpritePath": ..}, ..]}.
struct PromoJsonDatas {
    std::vector<PromoJsonData> promoJsonDatas;

    // Read by field names; an entry without both texts is left out, and text that is not such an
    // object gives no entries. Each problem is an error line of the log.
    static PromoJsonDatas Parse(const std::string& text);
};

}  // namespace kesto::ads::InternalAds
