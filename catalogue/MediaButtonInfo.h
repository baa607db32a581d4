#pragma once

#include <string>

namespace kesto {

// One video of the built-in catalogue "thumbnaildata". Every member is a string; a member the
// file leaves out is empty.
struct MediaButtonInfo {
    // The video's path relative to the content-server base URL; its extension also decides the
    // stored file's extension.
    std::string mediaDownloadableUrl;
    // Shown on the item and sent with its analytics events.
    std::string mediaName;
    // The local name: the stored video's folder and the base name of its file.
    std::string fileDownloadName;
    // Resource paths (no extension) of the item's pictures.
    std::string thumbnailPath;
    std::string thumbnailBGPath;
    std::string downloadButtonSpritPath;
    std::string playButtonSprite;
    // The background's tint: RRGGBB or RRGGBBAA; every "#" and "0x" in it is ignored.
    std::string colorCodeForThumbBG;
    // Resource folder of the animation frames; empty when the item has none.
    std::string mediaAnimationSpritesPath;
};

}  // namespace kesto
