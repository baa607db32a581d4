#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace kesto::promo {

// One panel of the house ad: the store link a tap opens and the resource path of its picture.
// Read and written by field name ("marketUrlPath", "panelSpritePath").
struct PromoJsonData {
    std::string marketUrlPath;
    std::string panelSpritePath;

    bool operator==(const PromoJsonData&) const = default;
};

// The house ad's data file: {"promoJsonDatas": [PromoJsonData, ...]}.
struct PromoJsonDatas {
    std::vector<PromoJsonData> promoJsonDatas;

    bool operator==(const PromoJsonDatas&) const = default;
};

// Field-name reading and writing: a missing field keeps its default, as a field-name reader
// does; a field of the wrong type throws nlohmann::json::exception.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(PromoJsonData, marketUrlPath, panelSpritePath)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(PromoJsonDatas, promoJsonDatas)

}  // namespace kesto::promo
