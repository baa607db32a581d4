#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "engine/media/OutsidePicture.h"
#include "engine/platform/Application.h"

namespace kesto {

// The operator's accounts and links: one JSON file whose keys are the field names below, merged
// over built-in placeholders of the same forms. Only types are checked, not forms.
// `kidozAppKey` and `pushPassword` are secrets: they are never logged, traced or printed.
struct OperatorConfig {
    // Base of every video download; always ends with "/" when set.
    std::string contentBaseUrl = "http://127.0.0.1:8080/content/";
    // Unless the file names it, the content base + the app's folder + "/moreapps.json".
    std::string promoCatalogueUrl = DefaultPromoCatalogueUrl(contentBaseUrl);
    // Empty: remote settings are never refreshed.
    std::string remoteSettingsUrl;

    // SuperAwesome placement ids, five decimal digits each.
    std::string saMobBannerId = "10001";
    std::string saMobInterstitialId = "10002";
    std::string saTabBannerId = "10003";
    std::string saTabInterstitialId = "10004";
    std::string saVideoId = "10005";

    // Kidoz: developer id of five digits, app key of 32 letters and digits.
    std::string kidozDeveloperId = "10000";
    std::string kidozAppKey = "0000000000000000000000000000000a";

    // AdMob: ca-app-pub-(16 digits)~(10 digits) for the app, .../(10 digits) for ad units.
    std::string admobAppId = "ca-app-pub-0000000000000000~0000000000";
    std::string admobBannerUnitId = "ca-app-pub-0000000000000000/0000000001";
    std::string admobInterstitialUnitId = "ca-app-pub-0000000000000000/0000000002";
    // The two further sources served through the same SDK: ca-mb-app-pub-(16 digits)/(unit name)
    // for adex, /(7-digit network code)/(unit name) for readadex (one unit for both kinds).
    std::string adexBannerUnitId = "ca-mb-app-pub-0000000000000000/kesto_banner";
    std::string adexInterstitialUnitId = "ca-mb-app-pub-0000000000000000/kesto_interstitial";
    std::string readAdexUnitId = "/0000000/kesto_unit";

    std::string storeAppId = "com.kesto.rhymes";
    // The store page of an app: "{id}" stands for its store application id; a form without it
    // has the id appended. The default opens the phone's store app; a desktop has no handler
    // for that scheme, so a desktop operator gives a web address instead.
    std::string storeLinkForm = "market://details?id=";
    std::string supportEmail = "support@kesto.example";
    std::string privacyUrl = "https://kesto.example/privacy";
    std::string productName = "Kesto Rhymes";
    std::string version = KESTO_VERSION;
    // "on": lock mode (fullscreen; closing or minimising the window asks a grown-up first).
    std::string lockMode = "off";
    // Seconds a transfer may receive nothing before it fails; a whole number from 1 to 3600.
    std::string transferStallSeconds = "30";
    // The most pixels (width x height) a picture from outside may have (promo pictures, an ad's
    // picture); a larger one is refused before it is decoded. A whole number from 1 to
    // MAX_PICTURE_PIXELS.
    std::string pictureMaxPixels = std::to_string(engine::OutsidePicture::DEFAULT_PIXEL_LIMIT);
    // 16384 x 16384: a picture of 1 GiB once decoded.
    static constexpr std::uint64_t MAX_PICTURE_PIXELS = 16384ull * 16384ull;
    // The defaults of the grown-ups' screen-time settings until a parent changes them: the
    // daily limit ("off", or minutes: "15", "30", "45", "60", "90", "120") and bedtime's start
    // and end as "HH:MM" local time (both empty: no bedtime).
    std::string screenTimeDailyMinutes = "off";
    std::string bedtimeFrom;
    std::string bedtimeTo;

    // VAST tags: network ("admob", "adex", "readadex", "superawesome", "kidoz") -> kind
    // ("interstitial", "reward", "banner") -> an http or https tag URL. A network and kind with a
    // tag asks it instead of the local ad server. Empty: every ad comes from the local ad server.
    std::map<std::string, std::map<std::string, std::string>> adTags;
    // Seconds each VAST tag (and each wrapper's) may take to answer; a whole number from 1 to 60.
    std::string vastTimeoutSeconds = "5";

    // The MQTT broker of push messages: "mqtt://HOST:PORT" or "mqtts://HOST:PORT" (TLS); empty:
    // none, messages come through the inbox folder only. A CA file (PEM) for mqtts, else the
    // system's store; a login; a prefix put before the topic "kesto_all".
    std::string pushBrokerUrl;
    std::string pushBrokerCaFile;
    std::string pushUsername;
    std::string pushPassword;
    std::string pushTopicPrefix;

    static std::string DefaultPromoCatalogueUrl(const std::string& contentBaseUrl) {
        return contentBaseUrl + PROMO_APP_FOLDER + "/moreapps.json";
    }
    static constexpr const char* PROMO_APP_FOLDER = "kesto-rhymes";

    // `base` (the built-in defaults unless given) with the file's values over them. Unknown keys
    // are ignored (info line), a value of the wrong type keeps its default (error line), an
    // unreadable or malformed file gives `base` (error line). No line ever carries a value.
    static OperatorConfig Load(const std::filesystem::path& path, OperatorConfig base);
    static OperatorConfig Load(const std::filesystem::path& path);
    // The file read when the command line names none: config.json in the app's folder of the
    // user's configuration ($XDG_CONFIG_HOME when absolute, else ~/.config).
    static std::filesystem::path UserFile();

    // The configuration of this run: the defaults until Set is called at start-up.
    static const OperatorConfig& Current();
    static void Set(const OperatorConfig& config);

    // `transferStallSeconds` as a number; a value out of form gives 30, with an error line.
    int TransferStallSeconds() const;
    // `vastTimeoutSeconds` as a number; a value out of form gives 5, with an error line.
    int VastTimeoutSeconds() const;
    // `pictureMaxPixels` as a number; a value out of form gives the default, with an error line.
    std::uint64_t PictureMaxPixels() const;

    // One info line per field, the secret shown only as set or empty.
    void LogSummary() const;

    // What the engine is told about the app at start-up: the product name from this
    // configuration, the data folder "kesto-rhymes", and a user agent of the build's version.
    engine::AppIdentity Identity() const;

    // This app's store page: storeLinkForm with storeAppId in it.
    std::string StoreLink() const;
    // The store page of a link as the app's data write it ("market://details?id=ID", the house
    // ads and the promoted apps): storeLinkForm with that ID in it, so that an operator's web
    // form applies to every store link. A link of another shape, or without an ID, is given
    // back as written.
    std::string StoreLinkFor(const std::string& dataLink) const;
};

}  // namespace kesto
