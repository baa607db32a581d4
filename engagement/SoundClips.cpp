/*
 * Turns an enum value into its name through a table that must keep the enum's order.
 */
#include "engagement/SoundClips.h"

#include <array>

namespace kesto {

std::string_view ToString(SoundClips soundClip) {
    static constexpr std::array<std::string_view, 13> NAMES = {
        "BUTTON",     "CLOSE",    "PLOP",         "PASSCORRECT", "PASSINCORRECT", "MAGICAL", "SWOOSHFRONT",
        "SWOOSHBACK", "DOWNLOAD", "CALLGROWNUPS", "WELCOME",     "NOINTERNET",    "MOREAPPS"};
    // A negative value converts to a huge index, which the bound check rejects too.
    const auto index = static_cast<std::size_t>(soundClip);
    return index < NAMES.size() ? NAMES[index] : std::string_view{};
}

}  // namespace kesto
