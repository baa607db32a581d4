#pragma once

#include <filesystem>

#include "engine/core/Result.h"
#include "engine/media/Texture.h"

namespace kesto::engine {

// Pictures of the screen on disk.
class Screenshot {
public:
    // Writes `picture` as a PNG file, replacing one that is there. Fails when the picture is
    // empty or the file cannot be written.
    static Result<> SavePng(const Texture& picture, const std::filesystem::path& file);
};

}  // namespace kesto::engine
