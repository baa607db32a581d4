#pragma once

#include <cstdint>

namespace kesto::ads {

// Where a banner is placed on the screen.
enum class BannerPos : std::int32_t { TOP = 0, BOTTOM = 1 };

}  // namespace kesto::ads
