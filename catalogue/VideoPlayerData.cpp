#include "catalogue/VideoPlayerData.h"

#include <simdjson.h>

#include <string_view>
#include <utility>

#include "engine/core/BoundedJson.h"
#include "engine/core/Log.h"

namespace kesto {

namespace {

namespace dom = simdjson::dom;

using Member = std::string MediaButtonInfo::*;

constexpr std::pair<std::string_view, Member> MEMBERS[] = {
    {"mediaDownloadableUrl", &MediaButtonInfo::mediaDownloadableUrl},
    {"mediaName", &MediaButtonInfo::mediaName},
    {"fileDownloadName", &MediaButtonInfo::fileDownloadName},
    {"thumbnailPath", &MediaButtonInfo::thumbnailPath},
    {"thumbnailBGPath", &MediaButtonInfo::thumbnailBGPath},
    {"downloadButtonSpritPath", &MediaButtonInfo::downloadButtonSpritPath},
    {"playButtonSprite", &MediaButtonInfo::playButtonSprite},
    {"colorCodeForThumbBG", &MediaButtonInfo::colorCodeForThumbBG},
    {"mediaAnimationSpritesPath", &MediaButtonInfo::mediaAnimationSpritesPath},
};

// A member that appears twice takes its last value, as the catalogue's reader always did.
MediaButtonInfo EntryFrom(dom::object entry) {
    MediaButtonInfo info;
    for (const dom::key_value_pair field : entry) {
        for (const auto& [name, member] : MEMBERS) {
            if (field.key != name) continue;
            std::string_view text;
            if (field.value.get_string().get(text) == simdjson::SUCCESS) {
                info.*member = std::string(text);
            } else {
                (info.*member).clear();
                engine::Log::Error("thumbnaildata: member " + std::string(name) + " is not a string");
            }
        }
    }
    return info;
}

void ReadEntries(dom::element entries, VideoPlayerData& data) {
    dom::array list;
    if (entries.get_array().get(list) != simdjson::SUCCESS) {
        engine::Log::Error("thumbnaildata: mediaButtonInfo is not an array");
        return;
    }
    data.mediaButtonInfo.reserve(list.size());
    for (const dom::element entry : list) {
        dom::object fields;
        if (entry.get_object().get(fields) == simdjson::SUCCESS) {
            data.mediaButtonInfo.push_back(EntryFrom(fields));
        } else {
            engine::Log::Error("thumbnaildata: an entry of mediaButtonInfo is not an object");
        }
    }
}

}  // namespace

// A catalogue of thousands of entries is read at every start, so it is read with a parser that
// keeps up with the disk. The whole text is checked before any entry is taken, and it is held to
// the limits of every JSON text from outside the app.
VideoPlayerData VideoPlayerData::FromJson(const std::string& text) {
    VideoPlayerData data;
    if (text.size() > engine::BoundedJson::MAX_BYTES) {
        engine::Log::Error("thumbnaildata: the catalogue is not a JSON object: larger than " +
                           std::to_string(engine::BoundedJson::MAX_BYTES) + " bytes");
        return data;
    }
    dom::parser parser;
    dom::element root;
    auto error = parser.allocate(text.size(), engine::BoundedJson::MAX_DEPTH);
    if (!error) error = parser.parse(text.data(), text.size()).get(root);
    dom::object fields;
    if (!error) error = root.get_object().get(fields);
    if (error) {
        engine::Log::Error(std::string("thumbnaildata: the catalogue is not a JSON object: ") +
                           simdjson::error_message(error));
        return data;
    }
    dom::element entries;
    bool haveEntries = false;
    for (const dom::key_value_pair field : fields) {
        if (field.key == "shouldShowSlider") {
            bool slider = false;
            if (field.value.get_bool().get(slider) == simdjson::SUCCESS) {
                data.shouldShowSlider = slider;
            } else {
                data.shouldShowSlider = false;
                engine::Log::Error("thumbnaildata: shouldShowSlider is not a boolean");
            }
        } else if (field.key == "mediaButtonInfo") {
            entries = field.value;
            haveEntries = true;
        }
    }
    if (haveEntries) ReadEntries(entries, data);
    return data;
}

}  // namespace kesto
