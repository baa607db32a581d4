#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kesto::pack {

// What an operator may say about one video in a JSON file beside it with the same stem
// ("twinkle.mp4" and "twinkle.json"): {"title": "Twinkle, Twinkle", "thumbnailAt": 4.5}. Both
// members are optional; the thumbnail moment is in seconds from the start.
struct Sidecar {
    std::optional<std::string> title;
    std::optional<double> thumbnailAt;

    static std::filesystem::path PathFor(const std::filesystem::path& video);
    // The sidecar of `video`: empty when there is none; an unreadable file, a text that is not
    // a JSON object or a member of the wrong type gives empty members and the reason in `error`.
    static Sidecar ReadFor(const std::filesystem::path& video, std::string& error);
};

}  // namespace kesto::pack
