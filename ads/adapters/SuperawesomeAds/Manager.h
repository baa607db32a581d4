#pragma once

#include <optional>
#include <string>

namespace kesto::ads::SuperawesomeAds {

// The SuperAwesome placements, chosen once, at the first use, by the kind of device: tablet
// placements on a screen whose diagonal is more than 6.5 inches.
class Manager {
public:
    static bool IsTabletOrNot();
    // The same rule for a screen of that many pixels at that many dots per inch; a screen that
    // reports no dots per inch counts as a tablet.
    static bool IsTabletOrNot(int width, int height, float dpi);

    static std::string SA_BAN_ID();
    static std::string SA_INT_ID();
    static std::string SA_VIDEO_ID();

    // A placement id as the SDK takes it; absent (with an error line) when it is not a decimal
    // number of 32 bits.
    static std::optional<int> Placement(const std::string& id);
};

}  // namespace kesto::ads::SuperawesomeAds
