#pragma once

#include <cstdint>

namespace kesto::ads {

// SHOW: an interstitial is about to be shown; HIDE: an interstitial has finished.
enum class INTERESTIALTYPE : std::int32_t { SHOW = 0, HIDE = 1 };

// "SHOW" or "HIDE", for the trace.
inline const char* ToString(INTERESTIALTYPE type) { return type == INTERESTIALTYPE::SHOW ? "SHOW" : "HIDE"; }

}  // namespace kesto::ads
