#pragma once

#include "config/AppConstants.h"
#include "config/analytics/AnalyticsConst.h"

namespace kesto {

// Every key the app keeps in the preference store, in one place. Keys are case-sensitive.
class PreferenceKeys {
public:
    // The three user switches: integer, 1 on, anything else off; read with default 0.
    static constexpr const char* BGMUSIC = "bgmusic";
    static constexpr const char* SOUND = "sound";
    static constexpr const char* AUTOPLAY = "autoplay";
    // Session count of the user settings (integer, default 0).
    static constexpr const char* APP_SESSION_COUNT = "AppSessionCount";
    // Session count of the local storage (integer, default 0).
    static constexpr const char* SESSION_COUNTER = AppConstants::SESSIONCOUNTER;
    // The analytics counter of sessions (integer, default 0).
    static constexpr const char* USER_SESSION_COUNT = analytics::AnalyticsConst::USER_SESSION_COUNT;
    // Whole days since install (integer, default 0).
    static constexpr const char* DAYS_SINCE_INSTALLED = AppConstants::DAYSSINCEAPPINSTALLED;
    // Prefix of the six integers of the install date-time: "InstallTimeStamp_year" ...
    static constexpr const char* INSTALL_TIME_STAMP = AppConstants::INSTALLTIMESTAMP;
    // The promo catalogue version the user last received (float, default 1.0).
    static constexpr const char* PROMO_USER_VERSION = "PromoUserVersion";
    // Taps on items (integer, default 0).
    static constexpr const char* VIDEO_COUNT = analytics::AnalyticsConst::VIDEO_COUNT;
    // When the catalogue was left for a video (string, default empty).
    static constexpr const char* MAIN_ACTIVITY_START_TIME = analytics::AnalyticsConst::MAIN_ACTIVITY_START_TIME;
    // The content-server base URL (string, default the configured base URL).
    static constexpr const char* CDN_PATH = "cdn_path";

    // Screen time. The daily limit in minutes (integer, 0 off); absent: the operator's default.
    static constexpr const char* SCREEN_TIME_DAILY_MINUTES = "ScreenTimeDailyMinutes";
    // Bedtime's start and end as "HH:MM" local time (strings, both empty: off); absent: the
    // operator's defaults.
    static constexpr const char* BEDTIME_FROM = "BedtimeFrom";
    static constexpr const char* BEDTIME_TO = "BedtimeTo";
    // The local date "YYYY-MM-DD" the played seconds below belong to (string, default empty).
    static constexpr const char* SCREEN_TIME_DAY = "ScreenTimeDay";
    // Whole seconds of video played on that date (integer, default 0).
    static constexpr const char* SCREEN_TIME_SECONDS = "ScreenTimeSeconds";
    // Minutes a grown-up added to that date's limit (integer, default 0).
    static constexpr const char* SCREEN_TIME_EXTRA_MINUTES = "ScreenTimeExtraMinutes";
    // Until when a grown-up let bedtime wait, UTC "2026-01-02T10:00:00Z" (string, default empty).
    static constexpr const char* BEDTIME_HELD_UNTIL = "BedtimeHeldUntil";
};

}  // namespace kesto
