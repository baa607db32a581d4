#pragma once

#include <filesystem>
#include <optional>

#include "catalogue/VideoPlayerData.h"

namespace kesto {

// Reads the catalogue file on a thread of its own while the rest of the app starts (the window,
// the sound, the services, the first scene), so that the catalogue screen, built a few frames
// later, finds a long catalogue parsed already. UI thread.
class CatalogueReadAhead {
public:
    // Starts reading `file`; a read begun before and not taken is dropped.
    static void Begin(const std::filesystem::path& file);
    // The catalogue read ahead from `file`, waiting for the read to end, and its error lines
    // written now; once only. Absent when nothing was read ahead from that file or it could not be
    // opened then: the caller reads it itself.
    static std::optional<VideoPlayerData> Take(const std::filesystem::path& file);
};

}  // namespace kesto
