#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/media/Texture.h"
#include "sdk/vast/VastAd.h"
#include "sdk/vast/VastMacros.h"

namespace kesto::sdk::vast {

// A loaded ad, ready to show: the inline ad's creative with the impressions, error URLs, tracking
// and click tracking of every wrapper before it merged in, and the media fetched (the video file
// on the disk, or the banner's picture). The video file is deleted when the last holder lets go.
struct VastCreative {
    std::string adId;
    // Wrappers followed to reach the inline ad.
    int wrapperDepth = 0;
    std::vector<std::string> impressions;
    std::vector<std::string> errors;
    std::vector<VastTracking> tracking;
    std::vector<std::string> clickTracking;
    std::string clickThrough;
    std::optional<double> duration;
    std::string skipOffset;

    // A video ad: the chosen file and where it was stored.
    VastMediaFile media;
    std::filesystem::path mediaPath;
    // A banner: the picture and its image's attributes.
    std::optional<VastImage> image;
    engine::TexturePtr picture;

    // What each trace event of this ad carries (network, kind), and the values of its macros.
    nlohmann::json context = nlohmann::json::object();
    VastMacroValues macros;

    VastCreative() = default;
    VastCreative(const VastCreative&) = delete;
    VastCreative& operator=(const VastCreative&) = delete;
    ~VastCreative();

    // The tracking URLs of one event (not "progress"), in the order the tags gave them.
    std::vector<std::string> UrlsOf(const std::string& event) const;
};

}  // namespace kesto::sdk::vast
