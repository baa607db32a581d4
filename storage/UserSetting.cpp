/*
 * Keeps the user's switches and session figures in the preference store and reports each session
 * to analytics. Initialize counts the session and then fills in the switches on a first run. The
 * switch setters update the fields and the store together, and the getters refresh the fields from
 * the store. They do not flush; the counter and days paths do, through PreferenceCounter.
 */
#include "storage/UserSetting.h"

#include "config/PreferenceKeys.h"
#include "engine/core/Log.h"
#include "engine/store/Preferences.h"
#include "sdk/analytics/AnalyticsService.h"
#include "storage/DateUtils.h"
#include "storage/PreferenceCounter.h"
#include "storage/SaturatingCounter.h"

namespace kesto {

using engine::Log;
using engine::Preferences;

void UserSetting::Initialize() {
    IncrementSession();
    // Counting the session writes none of the three switch keys, so a first run is still
    // recognisable here.
    if (IfValuesNull()) Init();
}

void UserSetting::IncrementSession() {
    appSessionCount(SaturatingCounter::Add(appSessionCount(), 1));
    Log::Error("user session count calculate" + std::to_string(appSessionCount()));
    const std::string now = DateUtils::ToLocalText(DateUtils::UtcNow());
    Log::Error("current time " + now);
    auto analytics = sdk::AnalyticsService::Current();
    // This property has a stored counter of its own, separate from appSessionCount, and the value
    // sent already includes the current session.
    analytics->SetUserProperty(analytics::AnalyticsConst::USER_SESSION_COUNT,
                               std::to_string(PreferenceCounter::Increment(PreferenceKeys::USER_SESSION_COUNT)));
    // The property carries the date-time of this start, not a count.
    analytics->SetUserProperty(analytics::AnalyticsConst::USER_DAY_COUNT, now);
}

bool UserSetting::IfValuesNull() const {
    // One stored switch is enough to skip Init. If only the sound key exists, music and autoplay
    // stay absent and their getters report off.
    return !Preferences::HasKey(PreferenceKeys::BGMUSIC) && !Preferences::HasKey(PreferenceKeys::SOUND) &&
           !Preferences::HasKey(PreferenceKeys::AUTOPLAY);
}

void UserSetting::Init() {
    // The fields and the store are set directly, so bgMusicSwitched does not run for these
    // defaults.
    BGMusic = Sound = Autoplay = 1;
    isBGMuiscOn = isSoundsOn = isAutoPlayOn = true;
    Preferences::SetInt(PreferenceKeys::BGMUSIC, 1);
    Preferences::SetInt(PreferenceKeys::AUTOPLAY, 1);
    Preferences::SetInt(PreferenceKeys::SOUND, 1);
}

std::int32_t UserSetting::GetSessionCount() const { return appSessionCount(); }

float UserSetting::GetPromoVersion() const { return promoVersion(); }

void UserSetting::SetPromoVersion(float val) { promoVersion(val); }

void UserSetting::SetBGMusicVal(bool isTrue) {
    isBGMuiscOn = isTrue;
    // Subscribers are called before the preference is written, so they learn the new state from
    // the argument; the store still holds the former value at this point.
    bgMusicSwitched.Invoke(isTrue);
    BGMusic = isTrue ? 1 : 0;
    Preferences::SetInt(PreferenceKeys::BGMUSIC, BGMusic);
}

void UserSetting::SetSoundsVal(bool isTrue) {
    isSoundsOn = isTrue;
    Sound = isTrue ? 1 : 0;
    Preferences::SetInt(PreferenceKeys::SOUND, Sound);
}

void UserSetting::SetAutoPlayVal(bool isTrue) {
    isAutoPlayOn = isTrue;
    Autoplay = isTrue ? 1 : 0;
    Preferences::SetInt(PreferenceKeys::AUTOPLAY, Autoplay);
}

bool UserSetting::GetBGMusicVal() {
    // An absent key reads as 0, hence off. The public flag is refreshed as well, so it may be out
    // of date until a getter or setter has run.
    BGMusic = Preferences::GetInt(PreferenceKeys::BGMUSIC, 0);
    isBGMuiscOn = BGMusic == 1;
    return isBGMuiscOn;
}

bool UserSetting::GetSoundsVal() {
    Sound = Preferences::GetInt(PreferenceKeys::SOUND, 0);
    isSoundsOn = Sound == 1;
    return isSoundsOn;
}

bool UserSetting::GetAutoPlayVal() {
    Autoplay = Preferences::GetInt(PreferenceKeys::AUTOPLAY, 0);
    isAutoPlayOn = Autoplay == 1;
    return isAutoPlayOn;
}

std::int32_t UserSetting::GetDaysSinceInstalled() const {
    return Preferences::GetInt(PreferenceKeys::DAYS_SINCE_INSTALLED, 0);
}

void UserSetting::UpdateDaysSinceInstalled() {
    // Passes this class's own session count, but the install stamp and the days counter are the
    // ones LocalStorage updates too.
    PreferenceCounter::UpdateDaysSinceInstalled(appSessionCount(), &Log::Info);
}

void UserSetting::SetCounter(const std::string& key, std::int32_t val) { PreferenceCounter::Set(key, val, &Log::Info); }

std::int32_t UserSetting::appSessionCount() const { return Preferences::GetInt(PreferenceKeys::APP_SESSION_COUNT, 0); }

void UserSetting::appSessionCount(std::int32_t value) { Preferences::SetInt(PreferenceKeys::APP_SESSION_COUNT, value); }

float UserSetting::promoVersion() const { return Preferences::GetFloat(PreferenceKeys::PROMO_USER_VERSION, 1.0f); }

void UserSetting::promoVersion(float value) { Preferences::SetFloat(PreferenceKeys::PROMO_USER_VERSION, value); }

}  // namespace kesto
