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
constexpr const char* APP_FIELDS[] = {"name", "thumbnailUrl", "imageUrl", "googleUrl", "amazonUrl", "appleUrl"};

// The app's fields in the order of APP_FIELDS.
template <typename App>
auto FieldsOf(App& app) {
    return std::array{&app.name, &app.thumbnailUrl, &app.imageUrl, &app.googleUrl, &app.amazonUrl, &app.appleUrl};
}

// The text as JSON, within the limits of all outside JSON; without exceptions, so that the
// parser's message becomes the error. Every error of the JSON library is caught, not only the
// syntax errors: a number past the range of a double ("1e400") is an out-of-range error, and the
// list holding it is as unreadable as a syntax error.
Json Parse(std::string_view text, std::string& error) {
    if (!engine::BoundedJson::WithinLimits(text, error)) return Json();
    try {
        return Json::parse(text);
    } catch (const Json::exception& failure) {
        error = failure.what();
        return Json();
    }
}

// The string under `key` of `object`, or an error naming `where` and the key.
bool TakeString(const Json& object, const char* key, const std::string& where, std::string& out,
                std::string& error) {
    const auto found = object.find(key);
    if (found == object.end()) {
        error = where + " lacks \"" + key + "\"";
        return false;
    }
    if (!found->is_string()) {
        error = where + ": \"" + key + "\" is not a string";
        return false;
    }
    out = found->get<std::string>();
    return true;
}

// One element of "AppsData".
PromoAppPtr ReadCatalogueApp(const Json& element, const std::string& where, PromoApps* owner, std::string& error) {
    if (!element.is_object()) {
        error = where + " is not an object";
        return nullptr;
    }
    auto app = std::make_shared<PromoApp>();
    app->_promoApps = owner;
    if (!TakeString(element, NAME, where, app->name, error) ||
        !TakeString(element, THUMBNAIL_LINK, where, app->thumbnailUrl, error) ||
        !TakeString(element, IMAGE_LINK, where, app->imageUrl, error)) {
        return nullptr;
    }
    const auto store = element.find(STORE_LINK);
    if (store == element.end()) {
        error = where + " lacks \"" + STORE_LINK + "\"";
        return nullptr;
    }
    if (!store->is_object()) {
        error = where + ": \"" + STORE_LINK + "\" is not an object";
        return nullptr;
    }
    const std::string storeWhere = where + "." + STORE_LINK;
    if (!TakeString(*store, GOOGLE, storeWhere, app->googleUrl, error) ||
        !TakeString(*store, AMAZON, storeWhere, app->amazonUrl, error) ||
        !TakeString(*store, APPLE, storeWhere, app->appleUrl, error)) {
        return nullptr;
    }
    return app;
}

// One element of "_apps": missing fields stay empty.
PromoAppPtr ReadCachedApp(const Json& element, const std::string& where, PromoApps* owner, std::string& error) {
    if (!element.is_object()) {
        error = where + " is not an object";
        return nullptr;
    }
    auto app = std::make_shared<PromoApp>();
    app->_promoApps = owner;
    const auto fields = FieldsOf(*app);
    for (std::size_t i = 0; i < std::size(APP_FIELDS); ++i) {
        if (element.contains(APP_FIELDS[i]) && !TakeString(element, APP_FIELDS[i], where, *fields[i], error)) {
            return nullptr;
        }
    }
    return app;
}

// The array under `key` of the file's object, read element by element with `read`.
template <typename ReadApp>
PromoListFile::Result ReadList(std::string_view text, const char* key, bool required, PromoApps* owner,
                               ReadApp read) {
    PromoListFile::Result result;
    const Json json = Parse(text, result.error);
    if (!result.Ok()) return result;
    if (!json.is_object()) {
        result.error = "the file is not a JSON object";
        return result;
    }
    const auto list = json.find(key);
    if (list == json.end()) {
        if (required) result.error = std::string("the file lacks \"") + key + "\"";
        return result;
    }
    if (!list->is_array()) {
        result.error = std::string("\"") + key + "\" is not an array";
        return result;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        auto app = read((*list)[i], std::string(key) + "[" + std::to_string(i) + "]", owner, result.error);
        if (!app) {
            result.apps.clear();
            return result;
        }
        result.apps.push_back(std::move(app));
    }
    return result;
}

}  // namespace

PromoListFile::Result PromoListFile::ReadCatalogue(std::string_view text, PromoApps* owner) {
    return ReadList(text, APPS_DATA, true, owner, ReadCatalogueApp);
}

PromoListFile::Result PromoListFile::ReadCache(std::string_view text, PromoApps* owner) {
    return ReadList(text, APPS, false, owner, ReadCachedApp);
}

std::string PromoListFile::CacheJson(const PromoAppList& apps) {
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
