/*
 * Looks for a JSON file beside a video and reads the operator's title and thumbnail moment from
 * it. Each member is checked by itself, so a bad one leaves the other usable.
 */
#include "tools/kesto-pack/Sidecar.h"

#include <nlohmann/json.hpp>

#include "engine/core/BoundedJson.h"
#include "engine/store/Files.h"

namespace kesto::pack {

std::filesystem::path Sidecar::PathFor(const std::filesystem::path& video) {
    // Only the last extension changes: "clip.part.mp4" gives "clip.part.json".
    return std::filesystem::path(video).replace_extension(".json");
}

Sidecar Sidecar::ReadFor(const std::filesystem::path& video, std::string& error) {
    Sidecar sidecar;
    const auto path = PathFor(video);
    if (!engine::Files::Exists(path)) return sidecar;
    const auto text = engine::Files::ReadAllText(path);
    // Text that cannot be read or parsed becomes a null value, which the object check below turns
    // away.
    const auto root = engine::BoundedJson::Parse(text.ValueOr("")).ValueOr(nlohmann::json());
    if (!root.is_object()) {
        error = path.filename().string() + " is not a JSON object";
        return sidecar;
    }
    if (auto title = root.find("title"); title != root.end()) {
        if (title->is_string() && !title->get<std::string>().empty()) {
            sidecar.title = title->get<std::string>();
        } else {
            error = path.filename().string() + ": title is not a text";
        }
    }
    if (auto at = root.find("thumbnailAt"); at != root.end()) {
        // Zero is allowed; a moment past the end is clamped later by PictureAt.
        if (at->is_number() && at->get<double>() >= 0) {
            sidecar.thumbnailAt = at->get<double>();
        } else {
            error = path.filename().string() + ": thumbnailAt is not a number of seconds";
        }
    }
    return sidecar;
}

}  // namespace kesto::pack
