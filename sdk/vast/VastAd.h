#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kesto::sdk::vast {

// One <Tracking> URL: the event it belongs to and, for "progress", when it is due.
struct VastTracking {
    std::string event;
    std::string url;
    // "progress" only: seconds into the creative, or a share of it (0..1).
    std::optional<double> offsetSeconds;
    std::optional<double> offsetShare;
};

// One <MediaFile> with the attributes the choice looks at (0 or empty where the tag left one out).
struct VastMediaFile {
    std::string url;
    std::string delivery;
    std::string type;
    std::string codec;
    std::string apiFramework;
    int width = 0;
    int height = 0;
    int bitrate = 0;
    // The creative's own apiFramework (VPAID marks the whole creative interactive).
    bool interactive = false;
};

// A static picture of a <NonLinear> or <Companion>: what a banner can show.
struct VastImage {
    std::string url;
    std::string type;
    int width = 0;
    int height = 0;
    std::string clickThrough;
    std::vector<std::string> clickTracking;
    // Its own creativeView URLs.
    std::vector<std::string> creativeView;
};

// What one <Ad> of a document says: an <InLine> with its creatives, or a <Wrapper> pointing at the
// next tag with what it adds to the tracking.
struct VastAd {
    std::string id;
    bool wrapper = false;
    // Wrapper: the next tag.
    std::string adTagUri;
    std::vector<std::string> errors;
    std::vector<std::string> impressions;

    // The linear creative (the first one of the ad).
    bool hasLinear = false;
    // Seconds; none when the tag gave none or one out of form.
    std::optional<double> duration;
    // The skipoffset as written ("00:00:05", "25%"): resolved against the played duration.
    std::string skipOffset;
    std::vector<VastTracking> tracking;
    std::vector<VastMediaFile> mediaFiles;
    std::string clickThrough;
    std::vector<std::string> clickTracking;

    std::vector<VastImage> images;
};

// "HH:MM:SS" or "HH:MM:SS.mmm" in seconds; none when out of form.
std::optional<double> ParseVastTime(const std::string& text);

}  // namespace kesto::sdk::vast
