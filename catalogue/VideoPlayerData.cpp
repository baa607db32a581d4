#include "catalogue/VideoPlayerData.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/BoundedJson.h"
#include "engine/core/Log.h"

namespace kesto {

namespace {

using Json = nlohmann::json;

// The string member `name` of `entry`, or empty when it is missing or not a string.
std::string StringMember(const Json& entry, const char* name) {
    auto found = entry.find(name);
    if (found == entry.end()) return {};
    if (!found->is_string()) {
        engine::Log::Error(std::string("thumbnaildata: member ") + name + " is not a string");
        return {};
    }
    return found->get<std::string>();
}

MediaButtonInfo EntryFrom(const Json& entry) {
    MediaButtonInfo info;
    info.mediaDownloadableUrl = StringMember(entry, "mediaDownloadableUrl");
    info.mediaName = StringMember(entry, "mediaName");
    info.fileDownloadName = StringMember(entry, "fileDownloadName");
    info.thumbnailPath = StringMember(entry, "thumbnailPath");
    info.thumbnailBGPath = StringMember(entry, "thumbnailBGPath");
    info.downloadButtonSpritPath = StringMember(entry, "downloadButtonSpritPath");
    info.playButtonSprite = StringMember(entry, "playButtonSprite");
    info.colorCodeForThumbBG = StringMember(entry, "colorCodeForThumbBG");
    info.mediaAnimationSpritesPath = StringMember(entry, "mediaAnimationSpritesPath");
    return info;
}

}  // namespace

VideoPlayerData VideoPlayerData::FromJson(const std::string& text) {
    VideoPlayerData data;
    const auto parsed = engine::BoundedJson::Parse(text, MAX_BYTES);
    if (!parsed || !parsed->is_object()) {
        engine::Log::Error("thumbnaildata: the catalogue is not a JSON object" + (parsed ? "" : ": " + parsed.Error()));
        return data;
    }
    const Json& root = *parsed;
    if (auto slider = root.find("shouldShowSlider"); slider != root.end()) {
        if (slider->is_boolean()) {
            data.shouldShowSlider = slider->get<bool>();
        } else {
            engine::Log::Error("thumbnaildata: shouldShowSlider is not a boolean");
        }
    }
    auto entries = root.find("mediaButtonInfo");
    if (entries == root.end()) return data;
    if (!entries->is_array()) {
        engine::Log::Error("thumbnaildata: mediaButtonInfo is not an array");
        return data;
    }
    if (entries->size() > MAX_ENTRIES) {
        engine::Log::Error("thumbnaildata: " + std::to_string(entries->size()) + " entries; only the first " +
                           std::to_string(MAX_ENTRIES) + " are shown");
    }
    data.mediaButtonInfo.reserve(std::min(entries->size(), MAX_ENTRIES));
    for (const Json& entry : *entries) {
        if (data.mediaButtonInfo.size() == MAX_ENTRIES) break;
        if (entry.is_object()) {
            data.mediaButtonInfo.push_back(EntryFrom(entry));
        } else {
            engine::Log::Error("thumbnaildata: an entry of mediaButtonInfo is not an object");
        }
    }
    return data;
}

}  // namespace kesto
