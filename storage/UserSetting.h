#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Multicast.h"

namespace kesto {

// The user's three switches (background music, sound effects, autoplay), the user-settings
// session count, the promo version the user last received and the days-since-install counter.
// The fields are a cache only: the preference store is the truth, and every getter re-reads it.
// Owned by the master for the whole run. UI thread only.
class UserSetting {
public:
    bool isBGMuiscOn = false;
    bool isAutoPlayOn = false;
    bool isSoundsOn = false;

    // Counts this session; on a first run (no switch stored yet) writes the switches as on.
    void Initialize();
    void IncrementSession();
    // None of "bgmusic", "sound" and "autoplay" is stored.
    bool IfValuesNull() const;
    // All three switches on, written in the order music, autoplay, sound.
    void Init();

    std::int32_t GetSessionCount() const;
    float GetPromoVersion() const;
    void SetPromoVersion(float val);

    void SetBGMusicVal(bool isTrue);
    void SetSoundsVal(bool isTrue);
    void SetAutoPlayVal(bool isTrue);
    // Only a stored 1 counts as on.
    bool GetBGMusicVal();
    bool GetSoundsVal();
    bool GetAutoPlayVal();

    std::int32_t GetDaysSinceInstalled() const;
    // Recomputes the whole days since the stored install date-time, or stamps it now on the first
    // session or when none is stored.
    void UpdateDaysSinceInstalled();
    // Writes an integer preference and flushes; an empty key is refused with a log line.
    void SetCounter(const std::string& key, std::int32_t val);

    // The integer "AppSessionCount", default 0.
    std::int32_t appSessionCount() const;
    void appSessionCount(std::int32_t value);
    // The float "PromoUserVersion", default 1.0.
    float promoVersion() const;
    void promoVersion(float value);

    // Runs with the new state each time the music switch is set; the master lets the background
    // music follow it (the music sits above the settings, so it cannot be called from here).
    engine::Multicast<bool> bgMusicSwitched;

private:
    std::int32_t BGMusic = 0;
    std::int32_t Sound = 0;
    std::int32_t Autoplay = 0;
};

}  // namespace kesto
