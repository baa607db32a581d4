#pragma once

#include <optional>
#include <vector>

#include "sdk/vast/VastAd.h"

namespace kesto::sdk::vast {

// Which media file of a linear creative the app plays: one it can play (progressive delivery,
// video/mp4 with H.264 or video/webm with VP8/VP9, not interactive), and of those the largest that
// fits the window, the smaller bitrate among equals; when none fits, the smallest.
class VastMediaChoice {
public:
    static bool Playable(const VastMediaFile& file);
    static std::optional<VastMediaFile> Choose(const std::vector<VastMediaFile>& files, int windowWidth,
                                               int windowHeight);
};

}  // namespace kesto::sdk::vast
