#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace kesto {

// One reading of the stored-video folders, for answering "is this video stored?" for a whole
// catalogue at once: creating the catalogue's items asks it two or three times an item, and
// asking the disk each time would make start-up grow with the catalogue's length. While a
// listing is alive, Exists answers from it; otherwise from the disk. Hold one only for a stretch
// of work during which the app itself writes no video. UI thread.
class StoredVideoListing {
public:
    StoredVideoListing();
    ~StoredVideoListing();
    StoredVideoListing(const StoredVideoListing&) = delete;
    StoredVideoListing& operator=(const StoredVideoListing&) = delete;

    // Whether `path` (a stored-video path from FileUtils::GetVideoFilePath) is a regular file.
    static bool Exists(const std::string& path);

private:
    // The video folder's path with its trailing separator; the listing holds "<folder>/<file>"
    // below it.
    std::string prefix;
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_set<std::string, TextHash, std::equal_to<>> files;
    StoredVideoListing* outer = nullptr;
};

}  // namespace kesto
