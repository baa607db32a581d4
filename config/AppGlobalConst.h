#pragma once

#include <cstdint>
#include <string>

namespace kesto {

// Values with built-in defaults that start-up overwrites from the remote settings, the content
// base URL kept in the preference store, and the ad networks' fixed identifiers. Values read at
// start-up stay fixed for the run; a remote change reaches them at the next start. UI thread.
class AppGlobalConst {
public:
    static constexpr const char* PROMO_VERSION_KEY = "promo_version";
    static constexpr const char* IS_AUTO_DOWNLOAD_ALLOWED_KEY = "is_auto_download_allowed";
    static constexpr const char* CHILD_AD_ALLOWED_KEY = "child_ad_allowed";
    static constexpr const char* CDN_PATH_KEY = "cdn_path_key";

    inline static bool kidozEnabled = true;
    inline static float PROMO_VERSION = 1.0f;
    inline static bool IS_AUTO_DOWNLOAD_ALLOWED = false;
    inline static bool CHILD_AD_ALLOWED = true;
    inline static bool readAdexEnabled = true;
    inline static bool adexEnabled = true;
    inline static bool superAwesomeEnabled = true;

    static constexpr std::int32_t MAX_MEDIA_ANIMATION = 4;

    // Reads every remote key above, each with the field's current value as its default, and
    // writes the content base URL to the preference "cdn_path". A second call with unchanged
    // remote values changes nothing.
    static void Initialize();

    // The preference "cdn_path", or the configured content base URL (ending with "/") when it
    // was never written.
    static std::string CDN_PATH();
    static void SetCDN_PATH(const std::string& value);

    // The operator's ad identifiers, from the operator configuration.
    static std::string SA_MOB_BANNER_ID();
    static std::string SA_MOB_INTERSTITIAL_ID();
    static std::string SA_TAB_BANNER_ID();
    static std::string SA_TAB_INTERSTITIAL_ID();
    static std::string SA_VIDEO_ID();
    static std::string KIDOZ_DEVELOPER_ID();
    // A secret: hand it to the ad network only, never to a log line or the trace.
    static std::string KIDZO_KEY();
};

}  // namespace kesto
