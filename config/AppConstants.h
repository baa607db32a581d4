#pragma once

#include <cstdint>

namespace kesto {

// Fixed names and numbers of the local-storage layer, and the text of the storage-permission
// dialogs.
class AppConstants {
public:
    static constexpr std::int32_t SECONDSINADAY = 86400;
    // Prefix of the six preferences that hold the install date-time.
    static constexpr const char* INSTALLTIMESTAMP = "InstallTimeStamp_";
    static constexpr const char* SESSIONCOUNTER = "SessionCounter";
    static constexpr const char* DAYSSINCEAPPINSTALLED = "DaysSinceInstalled";
    static constexpr const char* PERMISSION =
        "Hi,Please grant us permission to store the video file on the mobile storage.Select \"Yes\" in the next "
        "dialog.Selecting \"No\" would not allow us to play rhymes video on your device.Thanks.";
};

}  // namespace kesto
