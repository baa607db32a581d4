#pragma once

#include <string>
#include <vector>

#include "catalogue/MediaButtonInfo.h"

namespace kesto {

// The built-in catalogue: the videos in display order (also the order of next and previous)
// and whether the player lets the user seek.
struct VideoPlayerData {
    std::vector<MediaButtonInfo> mediaButtonInfo;
    bool shouldShowSlider = false;

    // Reads the catalogue's JSON text. Members not listed are ignored and a missing member takes
    // the empty value of its type; so does a member of the wrong type, and an entry that is not
    // an object is skipped, each with an error line. A text that is not a JSON object gives the
    // empty catalogue, with an error line.
    static VideoPlayerData FromJson(const std::string& text);
};

}  // namespace kesto
