#pragma once

#include <cstdint>

namespace kesto {

// Fixed names and numbers of the user settings and the player screen.
class Const {
public:
    // The same key as AppConstants::DAYSSINCEAPPINSTALLED: both counters write one preference.
    static constexpr const char* daysSinceInstalled = "DaysSinceInstalled";
    static constexpr std::int32_t secondsInDay = 86400;
    // The player screen plays its welcome sound while the session count is at most this.
    static constexpr std::int32_t playWelcomeSoundCount = 1;
};

}  // namespace kesto
