/*
 * Deletes the stored video along with the creative and picks out an event's tracking URLs by exact
 * name.
 */
#include "sdk/vast/VastCreative.h"

#include <system_error>

namespace kesto::sdk::vast {

VastCreative::~VastCreative() {
    if (mediaPath.empty()) return;
    std::error_code ignored;
    // The error is dropped, since a destructor must not throw.
    std::filesystem::remove(mediaPath, ignored);
}

std::vector<std::string> VastCreative::UrlsOf(const std::string& event) const {
    std::vector<std::string> urls;
    for (const VastTracking& entry : tracking) {
        if (entry.event == event) urls.push_back(entry.url);
    }
    return urls;
}

}  // namespace kesto::sdk::vast
