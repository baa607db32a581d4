#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/media/Texture.h"
#include "tools/kesto-pack/ItemNaming.h"
#include "tools/kesto-pack/ProgressDisplay.h"
#include "tools/kesto-pack/Transcoder.h"

namespace kesto::pack {

struct PackOptions {
    std::filesystem::path source;
    std::filesystem::path output;
    // The app's built-in resources the packed items and the rest of the app use.
    std::filesystem::path baseAssets;
    bool webm = false;
    // Animation frames per item, the thumbnail's pose included; 0 or 1 for a still thumbnail.
    int frames = 5;
    // The card behind the thumbnails: a picture of thumbnailbg/ in the base resources.
    std::string card = "Card";
};

// Turns a folder of videos into what the app and its content server need, in the output folder:
//
//   OUTPUT/assets/   a complete resource folder for the app (--assets): the base resources with
//                    the catalogue thumbnaildata.json, thumbnails/NAME and frames/NAME/NN of the
//                    packed videos in place of the built-in ones
//   OUTPUT/content/  the content server's files: videos/NAME/NAME.mp4 (and .webm)
//
// so that serving OUTPUT makes the app's default content address (".../content/") find them.
// Both folders are built beside the old ones and swapped in at the end, so a failed run leaves
// the previous pack as it was. A file that is not a video, or fails, is reported and left out;
// the rest is packed.
class Packer {
public:
    // Under the output folder; a folder without it that is not empty is never written into.
    static constexpr const char* MARKER = ".kesto-pack";
    static constexpr int THUMBNAIL_WIDTH = 320;
    static constexpr int THUMBNAIL_HEIGHT = 240;
    // Where in a video the thumbnail is taken unless its sidecar says otherwise: past a title
    // card or a fade-in, well before the end.
    static constexpr double THUMBNAIL_SHARE = 0.4;

    Packer(PackOptions options, ProgressDisplay& display);

    // Packs; returns how many videos went in. Every problem is reported on the display and kept
    // in Problems().
    int Run();
    const std::vector<std::string>& Problems() const { return problems; }

private:
    struct Staging {
        std::filesystem::path assets;
        std::filesystem::path content;
    };

    bool CheckFolders();
    std::vector<std::filesystem::path> ListSources() const;
    bool CopyBaseAssets(const std::filesystem::path& assets);
    // The catalogue entry of one video, or nothing when it is not packed (reported).
    std::optional<nlohmann::ordered_json> PackOne(const std::filesystem::path& file, int index, const Staging& staging);
    bool WritePictures(SourceVideo& video, double thumbnailAt, const std::string& name, const Staging& staging,
                       std::string& colour, bool& animated, std::string& error);
    bool DeliverVideo(const std::filesystem::path& file, const SourceVideo& video, Delivery delivery,
                      const std::filesystem::path& target, int part, int parts, std::string& error);
    bool WriteCatalogue(const std::filesystem::path& assets, const nlohmann::ordered_json& entries);
    bool SwapIn(const Staging& staging);
    void Problem(const std::string& text);

    PackOptions options;
    ProgressDisplay& display;
    ItemNaming naming;
    std::vector<std::string> problems;
};

}  // namespace kesto::pack
