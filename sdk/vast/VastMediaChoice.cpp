/*
 * Picks the one media file of an ad to fetch for a given window. Playable first drops what the app
 * cannot play, then Choose compares each remaining file with the best so far, by fit, by area and
 * last by bitrate.
 */
#include "sdk/vast/VastMediaChoice.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace kesto::sdk::vast {

namespace {

// The parameter is unsigned because std::tolower is undefined for negative values, which a plain
// char may hold for non-ASCII bytes.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Tags often leave the codec out or write "0"; a named codec has to be one the decoder plays.
bool CodecPlayable(const std::string& type, const std::string& codecText) {
    const std::string codec = Lower(codecText);
    if (codec.empty() || codec == "0") return true;
    if (type == "video/mp4") return codec.find("264") != std::string::npos || codec.starts_with("avc");
    return codec.find("vp8") != std::string::npos || codec.find("vp9") != std::string::npos ||
           codec.starts_with("vp08") || codec.starts_with("vp09");
}

// Widened before multiplying, so large sizes declared by a tag do not overflow an int.
long long Area(const VastMediaFile& file) { return static_cast<long long>(file.width) * file.height; }

bool Fits(const VastMediaFile& file, int windowWidth, int windowHeight) {
    return file.width <= windowWidth && file.height <= windowHeight;
}

}  // namespace

bool VastMediaChoice::Playable(const VastMediaFile& file) {
    const std::string type = Lower(file.type);
    if (file.interactive || Lower(file.apiFramework) == "vpaid") return false;
    // A tag that leaves the delivery out means the usual progressive file.
    if (!file.delivery.empty() && Lower(file.delivery) != "progressive") return false;
    if (type != "video/mp4" && type != "video/webm") return false;
    return CodecPlayable(type, file.codec);
}

// Empty when no file is playable. Of files that fit the window the largest wins; if none fits, the
// smallest does. For a 1280 x 720 window, 1280 x 720 beats both 640 x 360 and 1920 x 1080.
std::optional<VastMediaFile> VastMediaChoice::Choose(const std::vector<VastMediaFile>& files, int windowWidth,
                                                     int windowHeight) {
    std::optional<VastMediaFile> best;
    for (const VastMediaFile& file : files) {
        if (!Playable(file)) continue;
        if (!best) {
            best = file;
            continue;
        }
        const bool fits = Fits(file, windowWidth, windowHeight);
        const bool bestFits = Fits(*best, windowWidth, windowHeight);
        bool better;
        if (fits != bestFits) {
            better = fits;
        } else if (Area(file) != Area(*best)) {
            better = fits ? Area(file) > Area(*best) : Area(file) < Area(*best);
        } else {
            // At equal area the lower bitrate means less to download. On a full tie the earlier
            // file stays, as the comparison is strict.
            better = file.bitrate < best->bitrate;
        }
        if (better) best = file;
    }
    return best;
}

}  // namespace kesto::sdk::vast
