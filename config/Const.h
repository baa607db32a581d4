#pragma once

#include <cstdint>

#include "config/AppConstants.h"

namespace kesto {

// Fixed names and numbers of the user settings and the player screen.
class Const {
public:
    // Both counters write one preference and divide by one day: the names are the local
    // storage's.
    static constexpr const char* daysSinceInstalled = AppConstants::DAYSSINCEAPPINSTALLED;
    static constexpr std::int32_t secondsInDay = AppConstants::SECONDSINADAY;
    // The player screen plays its welcome sound while the session count is at most this.
    static constexpr std::int32_t playWelcomeSoundCount = 1;
};

}  // namespace kesto
