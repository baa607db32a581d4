#pragma once

namespace kesto::analytics {

// The events and parameter names of the event catalogue that AnalyticsConst does not hold.
class AnalyticsEvents {
public:
    // Sent once when the analytics component starts: "Firebase" with "Test" = "Custom".
    static constexpr const char* FIREBASE = "Firebase";
    static constexpr const char* TEST = "Test";
    static constexpr const char* CUSTOM = "Custom";
    // A stored video is chosen: "Playing" = the video's name.
    static constexpr const char* VIDEO_START = "video_start";
    static constexpr const char* PLAYING = "Playing";
    // The player reports the end of a video: "Ended" = the name of the video that was playing.
    static constexpr const char* VIDEO_END = "video_end";
    static constexpr const char* ENDED = "Ended";
    // An interstitial of the Kidoz network is shown: "Showing" = the adapter's full type name.
    static constexpr const char* READ_AD = "read_ad";
    // A SuperAwesome interstitial or rewarded video is shown: "Showing" = the adapter's type name.
    static constexpr const char* SA_AD = "sa_ad";
    static constexpr const char* SHOWING = "Showing";
};

}  // namespace kesto::analytics
