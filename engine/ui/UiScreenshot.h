#pragma once

#include <filesystem>
#include <string>

#include "engine/core/Result.h"
#include "engine/media/Texture.h"

namespace kesto::engine {

// Pictures of the widgets as they stand, drawn by the software renderer at the screen size.
// Nothing is drawn in headless runs unless a picture is asked for, which keeps them fast.
class UiScreenshot {
public:
    // The current frame; fails when no renderer could be made.
    static Result<Texture> Capture();

    // Where `screenshot NAME` writes NAME.png; empty: nowhere.
    static void SetDirectory(std::filesystem::path directory);
    static const std::filesystem::path& Directory();
    // Writes DIR/NAME.png (with an info line); fails when no folder is set or writing failed.
    static Result<> Save(const std::string& name);

    // Frees the software renderer and its fonts (end of the run).
    static void Release();
};

}  // namespace kesto::engine
