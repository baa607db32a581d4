/*
 * Supplies the SuperAwesome placement ids for this device and turns them into the numbers the SDK
 * takes. The getters share one stored choice, filled by the first of them to be called and emptied
 * by the registered static reset. Placement is separate from that choice and parses whatever text
 * it is given.
 */
#include "ads/adapters/SuperawesomeAds/Manager.h"

#include <charconv>
#include <cmath>

#include "config/AppGlobalConst.h"
#include "engine/core/Log.h"
#include "engine/core/StaticResets.h"
#include "engine/platform/Application.h"

namespace kesto::ads::SuperawesomeAds {

namespace {

constexpr double TABLET_DIAGONAL_INCHES = 6.5;

struct Placements {
    std::string banner;
    std::string interstitial;
    std::string video;
};

std::optional<Placements>& Chosen() {
    static std::optional<Placements> placements;
    return placements;
}

// The reference points into the stored choice and ends with a reset; the public getters return
// copies, which outlive it.
const Placements& Get() {
    auto& placements = Chosen();
    if (!placements) {
        const bool tablet = Manager::IsTabletOrNot();
        placements =
            Placements{tablet ? AppGlobalConst::SA_TAB_BANNER_ID() : AppGlobalConst::SA_MOB_BANNER_ID(),
                       tablet ? AppGlobalConst::SA_TAB_INTERSTITIAL_ID() : AppGlobalConst::SA_MOB_INTERSTITIAL_ID(),
                       AppGlobalConst::SA_VIDEO_ID()};
    }
    return *placements;
}

// Chosen again at the next use.
[[maybe_unused]] const bool resetRegistered =
    engine::StaticResets::Register(engine::StaticResets::Layer::App, [] { Chosen().reset(); });

}  // namespace

bool Manager::IsTabletOrNot() {
    using engine::Application;
    return IsTabletOrNot(Application::ScreenWidth(), Application::ScreenHeight(), Application::ScreenDpi());
}

bool Manager::IsTabletOrNot(int width, int height, float dpi) {
    // Dividing by no dots per inch gives an endless diagonal: a tablet.
    if (!(dpi > 0)) return true;
    // For example, 1280 x 800 at 160 dpi is 8 x 5 inches, a diagonal of about 9.4: a tablet. 1920
    // x 1080 at 480 dpi is 4 x 2.25 inches, about 4.6: not a tablet. Swapping width and height
    // changes nothing.
    const double inchesWide = width / static_cast<double>(dpi);
    const double inchesHigh = height / static_cast<double>(dpi);
    return std::sqrt(inchesWide * inchesWide + inchesHigh * inchesHigh) > TABLET_DIAGONAL_INCHES;
}

std::string Manager::SA_BAN_ID() { return Get().banner; }
std::string Manager::SA_INT_ID() { return Get().interstitial; }
std::string Manager::SA_VIDEO_ID() { return Get().video; }

std::optional<int> Manager::Placement(const std::string& id) {
    int value = 0;
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), value);
    // The whole text has to be the number: "12a" parses as 12 but stops before the end, and
    // "4294967296" does not fit an int, so both are refused.
    if (error != std::errc{} || end != id.data() + id.size() || id.empty()) {
        engine::Log::Error("[ads] a SuperAwesome placement id is not a number; nothing is requested");
        return std::nullopt;
    }
    return value;
}

}  // namespace kesto::ads::SuperawesomeAds
