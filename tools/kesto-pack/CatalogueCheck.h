#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kesto::pack {

// Checks a catalogue file against the resources beside it and a content server's folder, as the
// app would use them: every entry's video exists under the content root and decodes, every
// picture resource exists (the file beside the catalogue, path plus .png, .jpg or .jpeg) and
// decodes, a frames folder holds pictures, colour codes parse as the app parses them, and local
// names are safe and distinct. Any thread; no state.
class CatalogueCheck {
public:
    // One line per problem, in catalogue order; empty when the catalogue is sound.
    static std::vector<std::string> Run(const std::filesystem::path& catalogue,
                                        const std::filesystem::path& contentRoot);

private:
    static void CheckEntry(const nlohmann::json& entry, const std::string& label,
                           const std::filesystem::path& resources, const std::filesystem::path& contentRoot,
                           std::vector<std::string>& problems);
    static void CheckVideo(const std::string& url, const std::string& label, const std::filesystem::path& contentRoot,
                           std::vector<std::string>& problems);
    // Empty when the picture resource is there and decodes, else what is wrong.
    static std::string CheckPicture(const std::filesystem::path& resources, const std::string& path);
    static std::string CheckFrames(const std::filesystem::path& resources, const std::string& folder);
};

}  // namespace kesto::pack
