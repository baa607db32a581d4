/*
 * Turns the JSON text into a list of link and picture pairs in file order. Text of the wrong shape
 * gives an empty list, while a bad entry costs only itself.
 */
#include "ads/adapters/InternalAds/PromoJsonData.h"

#include <nlohmann/json.hpp>

#include "engine/core/BoundedJson.h"
#include "engine/core/Log.h"

namespace kesto::ads::InternalAds {

using nlohmann::json;

namespace {

// The contains test must come first, because operator[] on a const json is undefined for a missing
// key.
bool IsText(const json& entry, const char* key) { return entry.contains(key) && entry[key].is_string(); }

}  // namespace

PromoJsonDatas PromoJsonDatas::Parse(const std::string& text) {
    PromoJsonDatas datas;
    // A failed parse becomes a null value, which the is_object test below rejects.
    const json root = engine::BoundedJson::Parse(text).ValueOr(json());
    if (!root.is_object() || !root.contains("promoJsonDatas") || !root["promoJsonDatas"].is_array()) {
        engine::Log::Error("[ads] the house-ad data has no promoJsonDatas list");
        return datas;
    }
    for (const auto& entry : root["promoJsonDatas"]) {
        if (!entry.is_object() || !IsText(entry, "marketUrlPath") || !IsText(entry, "panelSpritePath")) {
            engine::Log::Error("[ads] a house-ad entry without marketUrlPath and panelSpritePath is left out");
            continue;
        }
        datas.promoJsonDatas.push_back({entry["marketUrlPath"], entry["panelSpritePath"]});
    }
    return datas;
}

}  // namespace kesto::ads::InternalAds
