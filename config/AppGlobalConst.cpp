#include "config/AppGlobalConst.h"

#include "config/OperatorConfig.h"
#include "config/PreferenceKeys.h"
#include "engine/core/StaticResets.h"
#include "engine/store/Preferences.h"
#include "engine/store/RemoteSettings.h"

namespace kesto {

using engine::Preferences;
using engine::RemoteSettings;

namespace {

// The built-in defaults again.
[[maybe_unused]] const bool resetRegistered = engine::StaticResets::Register(engine::StaticResets::Layer::App, [] {
    AppGlobalConst::kidozEnabled = true;
    AppGlobalConst::PROMO_VERSION = 1.0f;
    AppGlobalConst::IS_AUTO_DOWNLOAD_ALLOWED = false;
    AppGlobalConst::CHILD_AD_ALLOWED = true;
    AppGlobalConst::readAdexEnabled = true;
    AppGlobalConst::adexEnabled = true;
    AppGlobalConst::superAwesomeEnabled = true;
});

}  // namespace

void AppGlobalConst::Initialize() {
    kidozEnabled = RemoteSettings::GetBool("kidoz_enable_key", kidozEnabled);
    PROMO_VERSION = RemoteSettings::GetFloat(PROMO_VERSION_KEY, PROMO_VERSION);
    IS_AUTO_DOWNLOAD_ALLOWED = RemoteSettings::GetBool(IS_AUTO_DOWNLOAD_ALLOWED_KEY, IS_AUTO_DOWNLOAD_ALLOWED);
    CHILD_AD_ALLOWED = RemoteSettings::GetBool(CHILD_AD_ALLOWED_KEY, CHILD_AD_ALLOWED);
    readAdexEnabled = RemoteSettings::GetBool("read_AdEx_enable", readAdexEnabled);
    adexEnabled = RemoteSettings::GetBool("AdEx_enable", adexEnabled);
    // Written on every call, so the last URL the server delivered stays the default of later
    // starts even when the remote key is removed.
    // A video's relative path is appended to the base directly; a base sent without its final
    // slash would send every download to a wrong address.
    std::string cdnPath = RemoteSettings::GetString(CDN_PATH_KEY, CDN_PATH());
    if (!cdnPath.empty() && cdnPath.back() != '/') cdnPath += '/';
    SetCDN_PATH(cdnPath);
    superAwesomeEnabled = RemoteSettings::GetBool("sa_enabled_key", superAwesomeEnabled);
}

std::string AppGlobalConst::CDN_PATH() {
    return Preferences::GetString(PreferenceKeys::CDN_PATH, OperatorConfig::Current().contentBaseUrl);
}

void AppGlobalConst::SetCDN_PATH(const std::string& value) { Preferences::SetString(PreferenceKeys::CDN_PATH, value); }

std::string AppGlobalConst::SA_MOB_BANNER_ID() { return OperatorConfig::Current().saMobBannerId; }
std::string AppGlobalConst::SA_MOB_INTERSTITIAL_ID() { return OperatorConfig::Current().saMobInterstitialId; }
std::string AppGlobalConst::SA_TAB_BANNER_ID() { return OperatorConfig::Current().saTabBannerId; }
std::string AppGlobalConst::SA_TAB_INTERSTITIAL_ID() { return OperatorConfig::Current().saTabInterstitialId; }
std::string AppGlobalConst::SA_VIDEO_ID() { return OperatorConfig::Current().saVideoId; }
std::string AppGlobalConst::KIDOZ_DEVELOPER_ID() { return OperatorConfig::Current().kidozDeveloperId; }
std::string AppGlobalConst::KIDZO_KEY() { return OperatorConfig::Current().kidozAppKey; }

}  // namespace kesto
