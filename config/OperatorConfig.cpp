/*
 * Overlays the operator's JSON file on a base configuration, holds the configuration of the run,
 * and turns its text settings into numbers, links and log lines. Load and LogSummary work from the
 * same table of names and string members, while the nested ad tags take a path of their own in
 * both. Load only returns a result; it takes effect for Current once it is passed to Set. Numbers
 * stay text until their accessor is called, and the range check happens there, not while loading.
 */
#include "config/OperatorConfig.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>

#include "engine/core/BoundedJson.h"
#include "engine/core/Log.h"
#include "engine/platform/LinkPolicy.h"
#include "engine/store/Files.h"

namespace kesto {

namespace {

using engine::Log;

constexpr const char* LOG_PREFIX = "[config] ";
// Names the folder UserFile looks in and the data folder handed to the engine by Identity, so a
// change here moves both.
constexpr const char* DATA_FOLDER_NAME = "kesto-rhymes";
// The build's own version, not the configured one: a header carries no operator text.
constexpr const char* USER_AGENT = "KestoRhymes/" KESTO_VERSION;

enum class Visibility { SHOWN, SECRET };

// The pointer to member lets one table serve for writing in Load and reading in LogSummary. It can
// point at std::string members only, so a numeric setting has to be held as text to be listed.
struct Field {
    const char* name;
    std::string OperatorConfig::*member;
    Visibility visibility;
};

// A string setting without a row here is reported by Load as an unknown key and is missing from
// LogSummary. The last column decides whether the summary prints the value, so a row for a new
// secret must say SECRET or its text ends up in the log.
constexpr std::array FIELDS = {
    Field{"contentBaseUrl", &OperatorConfig::contentBaseUrl, Visibility::SHOWN},
    Field{"promoCatalogueUrl", &OperatorConfig::promoCatalogueUrl, Visibility::SHOWN},
    Field{"remoteSettingsUrl", &OperatorConfig::remoteSettingsUrl, Visibility::SHOWN},
    Field{"saMobBannerId", &OperatorConfig::saMobBannerId, Visibility::SHOWN},
    Field{"saMobInterstitialId", &OperatorConfig::saMobInterstitialId, Visibility::SHOWN},
    Field{"saTabBannerId", &OperatorConfig::saTabBannerId, Visibility::SHOWN},
    Field{"saTabInterstitialId", &OperatorConfig::saTabInterstitialId, Visibility::SHOWN},
    Field{"saVideoId", &OperatorConfig::saVideoId, Visibility::SHOWN},
    Field{"kidozDeveloperId", &OperatorConfig::kidozDeveloperId, Visibility::SHOWN},
    Field{"kidozAppKey", &OperatorConfig::kidozAppKey, Visibility::SECRET},
    Field{"admobAppId", &OperatorConfig::admobAppId, Visibility::SHOWN},
    Field{"admobBannerUnitId", &OperatorConfig::admobBannerUnitId, Visibility::SHOWN},
    Field{"admobInterstitialUnitId", &OperatorConfig::admobInterstitialUnitId, Visibility::SHOWN},
    Field{"adexBannerUnitId", &OperatorConfig::adexBannerUnitId, Visibility::SHOWN},
    Field{"adexInterstitialUnitId", &OperatorConfig::adexInterstitialUnitId, Visibility::SHOWN},
    Field{"readAdexUnitId", &OperatorConfig::readAdexUnitId, Visibility::SHOWN},
    Field{"storeAppId", &OperatorConfig::storeAppId, Visibility::SHOWN},
    Field{"storeLinkForm", &OperatorConfig::storeLinkForm, Visibility::SHOWN},
    Field{"supportEmail", &OperatorConfig::supportEmail, Visibility::SHOWN},
    Field{"privacyUrl", &OperatorConfig::privacyUrl, Visibility::SHOWN},
    Field{"productName", &OperatorConfig::productName, Visibility::SHOWN},
    Field{"lockMode", &OperatorConfig::lockMode, Visibility::SHOWN},
    Field{"version", &OperatorConfig::version, Visibility::SHOWN},
    Field{"transferStallSeconds", &OperatorConfig::transferStallSeconds, Visibility::SHOWN},
    Field{"pushBrokerUrl", &OperatorConfig::pushBrokerUrl, Visibility::SHOWN},
    Field{"pushBrokerCaFile", &OperatorConfig::pushBrokerCaFile, Visibility::SHOWN},
    Field{"pushUsername", &OperatorConfig::pushUsername, Visibility::SHOWN},
    Field{"pushPassword", &OperatorConfig::pushPassword, Visibility::SECRET},
    Field{"pushTopicPrefix", &OperatorConfig::pushTopicPrefix, Visibility::SHOWN},
    Field{"screenTimeDailyMinutes", &OperatorConfig::screenTimeDailyMinutes, Visibility::SHOWN},
    Field{"bedtimeFrom", &OperatorConfig::bedtimeFrom, Visibility::SHOWN},
    Field{"bedtimeTo", &OperatorConfig::bedtimeTo, Visibility::SHOWN},
    Field{"vastTimeoutSeconds", &OperatorConfig::vastTimeoutSeconds, Visibility::SHOWN},
    Field{"pictureMaxPixels", &OperatorConfig::pictureMaxPixels, Visibility::SHOWN},
};

constexpr const char* AD_TAGS = "adTags";
constexpr std::array AD_TAG_NETWORKS = {"admob", "adex", "readadex", "superawesome", "kidoz"};
constexpr std::array AD_TAG_KINDS = {"interstitial", "reward", "banner"};
constexpr int DEFAULT_VAST_TIMEOUT_SECONDS = 5;
constexpr int MAX_VAST_TIMEOUT_SECONDS = 60;

// Compares the text, not the pointers, and is case-sensitive: "admob" is found among the networks,
// "AdMob" is not.
template <std::size_t N>
bool OneOf(const std::array<const char*, N>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(), [&](const char* known) { return name == known; });
}

// A whole number of at most four digits from 1 to `max`, else `fallback` with an error line.
int Seconds(const std::string& text, const char* name, int max, int fallback) {
    // The length limit keeps std::stoi within range, since four digits reach 9999 at most. Signs,
    // spaces and decimal points fail the digit test, while leading zeros pass: "0030" gives 30.
    const bool digits = !text.empty() && text.size() <= 4 &&
                        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    // Zero stands for text out of form. It lies below the lower bound, so the one test that
    // follows catches both bad text and numbers out of range: with a `max` of 60, "abc" and "90"
    // both end in the fallback.
    const int seconds = digits ? std::stoi(text) : 0;
    if (seconds < 1 || seconds > max) {
        Log::Error(std::string(LOG_PREFIX) + name + " must be a whole number from 1 to " + std::to_string(max) +
                   "; using " + std::to_string(fallback));
        return fallback;
    }
    return seconds;
}

// The parts one after another, in one string made once (lines written in a loop).
std::string Joined(std::initializer_list<std::string_view> parts) {
    std::string joined;
    for (const std::string_view part : parts) joined += part;
    return joined;
}

// The tags of `adTags`: each network and kind known, each tag an http or https URL. Anything
// else is left out with a line naming where it was, never what it held.
std::map<std::string, std::map<std::string, std::string>> ReadAdTags(const nlohmann::json& value,
                                                                     const std::string& origin) {
    std::map<std::string, std::map<std::string, std::string>> tags;
    // The quote opened before the key is left open on purpose: each message adds its own path and
    // closes it, as in "adTags.admob.banner".
    const std::string where = std::string(LOG_PREFIX) + origin + ": \"" + AD_TAGS;
    if (!value.is_object()) {
        Log::Error(where + "\" must be an object; no VAST tags");
        return tags;
    }
    for (const auto& [network, kinds] : value.items()) {
        if (!OneOf(AD_TAG_NETWORKS, network)) {
            Log::Error(Joined({where, ".", network, "\" is no ad network; ignored"}));
            continue;
        }
        if (!kinds.is_object()) {
            Log::Error(Joined({where, ".", network, "\" must be an object; ignored"}));
            continue;
        }
        for (const auto& [kind, tag] : kinds.items()) {
            const std::string name = Joined({where, ".", network, ".", kind, "\""});
            // The order of the tests matters: the type is checked before the text is taken out,
            // because get<std::string> throws on a value that is not a string. The scheme has to
            // be in lower case to be accepted.
            if (!OneOf(AD_TAG_KINDS, kind)) {
                Log::Error(name + " is no ad kind; ignored");
            } else if (!tag.is_string() || !(tag.get<std::string>().starts_with("http://") ||
                                             tag.get<std::string>().starts_with("https://"))) {
                Log::Error(name + " must be an http or https URL; ignored");
            } else {
                // The inner map comes into being here, with the first accepted tag, so a network
                // whose tags were all refused leaves no empty entry behind.
                tags[network][kind] = tag.get<std::string>();
            }
        }
    }
    return tags;
}

// Matches the text the field starts with in the header, so an untouched setting and a malformed
// one give the same number.
constexpr int DEFAULT_STALL_SECONDS = 30;
constexpr int MAX_STALL_SECONDS = 3600;

// The result points into the constant table and stays valid for the whole run; null means the name
// has no row.
const Field* FindField(const std::string& name) {
    for (const Field& field : FIELDS) {
        if (name == field.name) return &field;
    }
    return nullptr;
}

// The platform opens links of the store-link form's scheme besides the web's and mail's.
void AllowStoreLinks(const OperatorConfig& config) {
    engine::LinkPolicy::SetStoreScheme(engine::LinkPolicy::SchemeOf(config.storeLinkForm));
}

// Built at first use, when the store scheme of the defaults is registered too, so the link policy
// is in step even before Set is called. Set assigns into this same object, so a reference obtained
// from Current stays valid and shows the new values.
OperatorConfig& CurrentConfig() {
    static OperatorConfig config = [] {
        OperatorConfig defaults;
        AllowStoreLinks(defaults);
        return defaults;
    }();
    return config;
}

// A relative video path is appended to the base directly, so the base has to end in a slash.
void EndWithSlash(std::string& url) {
    // An empty address stays empty instead of becoming "/"; "media" becomes "media/", and "media/"
    // is left alone.
    if (!url.empty() && url.back() != '/') url += '/';
}

}  // namespace

// Keys found in the file replace the values of `base` one by one, and whatever the file does not
// name keeps its value from there. A file that cannot be used at all gives `base` back as it came.
OperatorConfig OperatorConfig::Load(const std::filesystem::path& path, OperatorConfig base) {
    OperatorConfig config = std::move(base);
    // Its size is checked before it is read: a path to anything at all is given here.
    const auto text = engine::Files::ReadAllText(path, engine::BoundedJson::MAX_BYTES);
    if (!text) {
        Log::Error(std::string(LOG_PREFIX) + "cannot read " + path.string() + "; using the defaults");
        return config;
    }
    // The reason names a position only: a parse error's own message quotes the file, secret
    // included.
    const auto parsed = engine::BoundedJson::Parse(*text);
    // Covers text that does not parse and valid JSON of another kind, such as an array. Only the
    // first has a reason to add to the line.
    if (!parsed || !parsed->is_object()) {
        Log::Error(std::string(LOG_PREFIX) + path.string() + " is not a JSON object" +
                   (parsed ? "" : " (" + parsed.Error() + ")") + "; using the defaults");
        return config;
    }
    for (const auto& [name, value] : parsed->items()) {
        const Field* field = FindField(name);
        // Has to come before the test for a missing field: the ad tags have no row in the table,
        // so they would otherwise be reported as an unknown key.
        if (name == AD_TAGS) {
            // Replaces the tags of `base` as a whole rather than merging them; a value that is not
            // an object leaves no tags.
            config.adTags = ReadAdTags(value, path.string());
        } else if (!field) {
            Log::Info(std::string(LOG_PREFIX) + path.string() + ": unknown key \"" + name + "\" ignored");
        } else if (!value.is_string()) {
            Log::Error(std::string(LOG_PREFIX) + path.string() + ": \"" + name +
                       "\" must be a string; keeping the default");
        } else {
            config.*(field->member) = value.get<std::string>();
        }
    }
    // Must run before the promo address is derived, which joins its parts without a separator:
    // "media" would give "mediakesto-rhymes/moreapps.json" instead of
    // "media/kesto-rhymes/moreapps.json".
    EndWithSlash(config.contentBaseUrl);
    // The promo list follows a content base the file moves, unless the file places it itself.
    if (!parsed->contains("promoCatalogueUrl") && parsed->contains("contentBaseUrl")) {
        config.promoCatalogueUrl = DefaultPromoCatalogueUrl(config.contentBaseUrl);
    }
    return config;
}

OperatorConfig OperatorConfig::Load(const std::filesystem::path& path) { return Load(path, OperatorConfig{}); }

std::filesystem::path OperatorConfig::UserFile() {
    return engine::Files::ConfigFolder(DATA_FOLDER_NAME) / "config.json";
}

const OperatorConfig& OperatorConfig::Current() { return CurrentConfig(); }

// The slash is ensured again because a configuration can arrive here without having gone through
// Load. The store scheme is registered last, from the values just assigned, so that it follows the
// new storeLinkForm.
void OperatorConfig::Set(const OperatorConfig& config) {
    CurrentConfig() = config;
    EndWithSlash(CurrentConfig().contentBaseUrl);
    AllowStoreLinks(CurrentConfig());
}

engine::AppIdentity OperatorConfig::Identity() const {
    return engine::AppIdentity{productName, DATA_FOLDER_NAME, USER_AGENT};
}

// The text is parsed anew at each call, so a malformed value writes its error line each time.
int OperatorConfig::TransferStallSeconds() const {
    return Seconds(transferStallSeconds, "transferStallSeconds", MAX_STALL_SECONDS, DEFAULT_STALL_SECONDS);
}

int OperatorConfig::VastTimeoutSeconds() const {
    return Seconds(vastTimeoutSeconds, "vastTimeoutSeconds", MAX_VAST_TIMEOUT_SECONDS, DEFAULT_VAST_TIMEOUT_SECONDS);
}

std::uint64_t OperatorConfig::PictureMaxPixels() const {
    const std::uint64_t fallback = engine::OutsidePicture::DEFAULT_PIXEL_LIMIT;
    const std::string& text = pictureMaxPixels;
    // Ten digits are past the largest allowed value, and short enough not to overflow.
    const bool digits = !text.empty() && text.size() <= 10 &&
                        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    // As with the seconds, zero marks text out of form. The largest allowed value is 268435456, so
    // "300000000" passes the digit test but still ends in the fallback.
    const std::uint64_t pixels = digits ? std::stoull(text) : 0;
    if (pixels < 1 || pixels > MAX_PICTURE_PIXELS) {
        Log::Error(std::string(LOG_PREFIX) + "pictureMaxPixels must be a whole number from 1 to " +
                   std::to_string(MAX_PICTURE_PIXELS) + "; using " + std::to_string(fallback));
        return fallback;
    }
    return pixels;
}

void OperatorConfig::LogSummary() const {
    for (const Field& field : FIELDS) {
        const std::string& value = this->*(field.member);
        const std::string shown = field.visibility == Visibility::SHOWN ? "\"" + value + "\""
                                  : value.empty()                       ? "(empty)"
                                                                        : "(set)";
        Log::Info(std::string(LOG_PREFIX) + field.name + " = " + shown);
    }
    // The tags are not in the field table and need a loop of their own; their addresses are
    // printed in full.
    for (const auto& [network, kinds] : adTags) {
        for (const auto& [kind, tag] : kinds) {
            Log::Info(Joined({LOG_PREFIX, AD_TAGS, ".", network, ".", kind, " = \"", tag, "\""}));
        }
    }
}

namespace {
// Replaces the first "{id}" only: "page/{id}/view" with "com.a" gives "page/com.a/view", and
// "page?id=" gives "page?id=com.a". The form is taken by value, so the configured text is not
// altered.
std::string LinkInForm(std::string form, const std::string& appId) {
    constexpr std::string_view ID = "{id}";
    const auto at = form.find(ID);
    if (at == std::string::npos) return form + appId;
    return form.replace(at, ID.size(), appId);
}
}  // namespace

std::string OperatorConfig::StoreLink() const { return LinkInForm(storeLinkForm, storeAppId); }

std::string OperatorConfig::StoreLinkFor(const std::string& dataLink) const {
    constexpr std::string_view DATA_FORM = "market://details?id=";
    if (!dataLink.starts_with(DATA_FORM)) return dataLink;
    const std::string rest = dataLink.substr(DATA_FORM.size());
    // Cuts at the first "&" or "#", so "com.a&ref=x" gives "com.a" and the further parameters are
    // dropped. With neither present, the rest is taken whole.
    const std::string appId = rest.substr(0, rest.find_first_of("&#"));
    // Without this, a link lacking an id would turn into a store address that points at no app.
    if (appId.empty()) return dataLink;
    return LinkInForm(storeLinkForm, appId);
}

}  // namespace kesto
