#pragma once

#include <string_view>

namespace kesto {

// The sound effects by identifier; the name of each value is also the file name of its clip in
// the resource folder "AudioClips".
enum class SoundClips {
    BUTTON = 0,
    CLOSE = 1,
    PLOP = 2,
    PASSCORRECT = 3,
    PASSINCORRECT = 4,
    MAGICAL = 5,
    SWOOSHFRONT = 6,
    SWOOSHBACK = 7,
    DOWNLOAD = 8,
    CALLGROWNUPS = 9,
    WELCOME = 10,
    NOINTERNET = 11,
    MOREAPPS = 12,
};

// The value's name, "PLOP" for PLOP; empty for a value outside the list.
std::string_view ToString(SoundClips soundClip);

}  // namespace kesto
