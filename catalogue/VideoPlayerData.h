#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/MediaButtonInfo.h"

namespace kesto {

// The built-in catalogue: the videos in display order (also the order of next and previous)
// and whether the player lets the user seek.
struct VideoPlayerData {
    std::vector<MediaButtonInfo> mediaButtonInfo;
    bool shouldShowSlider = false;

    // A catalogue grows with its videos, so its size limit follows the number of entries it may
    // hold rather than the 16 MiB of other outside documents: up to MAX_ENTRIES entries of
    // MAX_BYTES_PER_ENTRY bytes on average (a packed entry takes about 460). Entries past
    // MAX_ENTRIES are left out with an error line.
    static constexpr std::size_t MAX_ENTRIES = 200'000;
    static constexpr std::size_t MAX_BYTES_PER_ENTRY = 1024;
    static constexpr std::size_t MAX_BYTES = MAX_ENTRIES * MAX_BYTES_PER_ENTRY;

    // Reads the catalogue's JSON text. Members not listed are ignored and a missing member takes
    // the empty value of its type; so does a member of the wrong type, and an entry that is not
    // an object is skipped, each with an error line. A text that is not a JSON object (or breaks
    // the limits above or the nesting limit of outside JSON) gives the empty catalogue, with an
    // error line. The entries are read as the text is parsed; no document tree is built.
    static VideoPlayerData FromJson(const std::string& text);
    // The same, read from the file as it is parsed, so that the text is never held whole; absent
    // (with an error line) when the file cannot be opened.
    static std::optional<VideoPlayerData> FromFile(const std::filesystem::path& file);
    // FromFile without writing: the error lines are added to `errorLines`. Any thread.
    static std::optional<VideoPlayerData> ReadFile(const std::filesystem::path& file,
                                                   std::vector<std::string>& errorLines);
};

}  // namespace kesto
