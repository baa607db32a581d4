#pragma once

namespace kesto::analytics {

// Names of analytics events and user properties; three of them are also preference keys.
class AnalyticsConst {
public:
    static constexpr const char* SOUND_CLICKED = "sound_clicked";
    static constexpr const char* PRIVACY_CLICKED = "privacy_clicked";
    static constexpr const char* VIDEO_WATCHED = "video_watched";
    static constexpr const char* RATE_US = "rate_us";
    static constexpr const char* SETTINGS_CLICKED = "settings_clicked";
    static constexpr const char* MUSIC_CLICK = "music_clicked";
    static constexpr const char* MAIN_ACTIVITY_NAME = "main_activity_name";
    // A preference key: when the catalogue was left for a video.
    static constexpr const char* MAIN_ACTIVITY_START_TIME = "main_activity_start_time";
    static constexpr const char* MAIN_ACTIVITY_SPENT_TIME = "main_activity_spent_time";
    static constexpr const char* USER_DAY_COUNT = "user_day_count";
    // A user property and the preference key of its counter.
    static constexpr const char* USER_SESSION_COUNT = "user_session_count";
    // A user property and the preference key of its counter.
    static constexpr const char* VIDEO_COUNT = "video_count";
};

}  // namespace kesto::analytics
