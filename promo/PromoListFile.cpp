#include "promo/PromoListFile.h"

#include <array>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/BoundedJson.h"

namespace kesto::promo {

namespace {

using Json = nlohmann::json;

// The catalogue file's keys.
constexpr const char* APPS_DATA = "AppsData";
constexpr const char* NAME = "Name";
constexpr const char* THUMBNAIL_LINK = "ThumbnailLink";
constexpr const char* IMAGE_LINK = "ImageLink";
constexpr const char* STORE_LINK = "StoreLink";
constexpr const char* GOOGLE = "Google";
constexpr const char* AMAZON = "Amazon";
constexpr const char* APPLE = "Apple";

// The cache file's keys: the catalogue's and the app's field names.
constexpr const char* APPS = "_apps";
// Entry i names the member at position i in FieldsOf, so both lists must change together. Swapping
// two names here alone would file each of those values under the other's key.
constexpr const char* APP_FIELDS[] = {"name", "thumbnailUrl", "imageUrl", "googleUrl", "amazonUrl", "appleUrl"};

// The app's fields in the order of APP_FIELDS.
template <typename App>
auto FieldsOf(App& app) {
    // A const app yields pointers to const strings, so one function serves both filling an app and
    // writing it out.
    return std::array{&app.name, &app.thumbnailUrl, &app.imageUrl, &app.googleUrl, &app.amazonUrl, &app.appleUrl};
}

using engine::Failure;
using engine::Result;

// The text as JSON, within the limits of all outside JSON; without exceptions, so that the
// parser's message becomes the error. Every error of the JSON library is caught, not only the
// syntax errors: a number past the range of a double ("1e400") is an out-of-range error, and the
// list holding it is as unreadable as a syntax error.
Result<Json> Parse(std::string_view text) {
    if (auto within = engine::BoundedJson::WithinLimits(text); !within) return within.PassOn();
    try {
        return Json::parse(text);
    } catch (const Json::exception& failure) {
        return Failure{failure.what()};
    }
}

// Copies the string under `key` of `object` to `out`; fails naming `where` and the key.
Result<> TakeString(const Json& object, const char* key, const std::string& where, std::string& out) {
    const auto found = object.find(key);
    if (found == object.end()) return Failure{where + " lacks \"" + key + "\""};
    if (!found->is_string()) return Failure{where + ": \"" + key + "\" is not a string"};
    out = found->get<std::string>();
    return {};
}

// Copies the strings under `keys` of `object` to `outs`, in order; stops at the first failure.
template <std::size_t N>
Result<> TakeStrings(const Json& object, const char* const (&keys)[N], const std::string& where,
                     const std::array<std::string*, N>& outs) {
    for (std::size_t i = 0; i < N; ++i) {
        if (auto taken = TakeString(object, keys[i], where, *outs[i]); !taken) return taken;
    }
    return {};
}

// One element of "AppsData".
Result<PromoAppPtr> ReadCatalogueApp(const Json& element, const std::string& where, PromoApps* owner) {
    if (!element.is_object()) return Failure{where + " is not an object"};
    auto app = std::make_shared<PromoApp>();
    app->_promoApps = owner;
    constexpr const char* LINKS[] = {NAME, THUMBNAIL_LINK, IMAGE_LINK};
    if (auto taken = TakeStrings(element, LINKS, where, {&app->name, &app->thumbnailUrl, &app->imageUrl}); !taken) {
        return taken.PassOn();
    }
    const auto store = element.find(STORE_LINK);
    if (store == element.end()) return Failure{where + " lacks \"" + STORE_LINK + "\""};
    if (!store->is_object()) return Failure{where + ": \"" + STORE_LINK + "\" is not an object"};
    constexpr const char* STORES[] = {GOOGLE, AMAZON, APPLE};
    const std::string storeWhere = where + "." + STORE_LINK;
    if (auto taken = TakeStrings(*store, STORES, storeWhere, {&app->googleUrl, &app->amazonUrl, &app->appleUrl});
        !taken) {
        return taken.PassOn();
    }
    return app;
}

// One element of "_apps": missing fields stay empty.
Result<PromoAppPtr> ReadCachedApp(const Json& element, const std::string& where, PromoApps* owner) {
    if (!element.is_object()) return Failure{where + " is not an object"};
    auto app = std::make_shared<PromoApp>();
    app->_promoApps = owner;
    const auto fields = FieldsOf(*app);
    for (std::size_t i = 0; i < std::size(APP_FIELDS); ++i) {
        if (!element.contains(APP_FIELDS[i])) continue;
        if (auto taken = TakeString(element, APP_FIELDS[i], where, *fields[i]); !taken) return taken.PassOn();
    }
    return app;
}

// The array under `key` of the file's object, read element by element with `read`.
template <typename ReadApp>
Result<PromoAppList> ReadList(std::string_view text, const char* key, bool required, PromoApps* owner, ReadApp read) {
    const auto json = Parse(text);
    if (!json) return json.PassOn();
    if (!json->is_object()) return Failure{"the file is not a JSON object"};
    const auto list = json->find(key);
    if (list == json->end()) {
        if (required) return Failure{std::string("the file lacks \"") + key + "\""};
        return PromoAppList{};
    }
    if (!list->is_array()) return Failure{std::string("\"") + key + "\" is not an array"};
    PromoAppList apps;
    for (std::size_t i = 0; i < list->size(); ++i) {
        auto app = read((*list)[i], std::string(key) + "[" + std::to_string(i) + "]", owner);
        if (!app) return app.PassOn();
        apps.push_back(std::move(*app));
    }
    PromoApp::GiveUniqueFileStems(apps);
    return apps;
}

}  // namespace

engine::Result<PromoAppList> PromoListFile::ReadCatalogue(std::string_view text, PromoApps* owner) {
    return ReadList(text, APPS_DATA, true, owner, ReadCatalogueApp);
}

engine::Result<PromoAppList> PromoListFile::ReadCache(std::string_view text, PromoApps* owner) {
    return ReadList(text, APPS, false, owner, ReadCachedApp);
}

// Writes just the six strings of each app; the owner is left out and ReadCache sets it anew. An
// empty list gives {"_apps":[]}. The pointers in the list must not be null, as each is
// dereferenced.
std::string PromoListFile::CacheJson(const PromoAppList& apps) {
    // The ordered form keeps keys in insertion order, here that of APP_FIELDS; the plain json type
    // would sort them by name.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& app : apps) {
        const auto fields = FieldsOf(std::as_const(*app));
        nlohmann::ordered_json element = nlohmann::ordered_json::object();
        for (std::size_t i = 0; i < std::size(APP_FIELDS); ++i) element[APP_FIELDS[i]] = *fields[i];
        list.push_back(std::move(element));
    }
    nlohmann::ordered_json catalogue = nlohmann::ordered_json::object();
    catalogue[APPS] = std::move(list);
    // Invalid UTF-8 in a name is written replaced rather than thrown over.
    return catalogue.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace kesto::promo
