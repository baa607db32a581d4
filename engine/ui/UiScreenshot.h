#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/media/Texture.h"

namespace kesto::engine {

// Pictures of the widgets as they stand, drawn by the software renderer at the screen size.
// Nothing is drawn in headless runs unless a picture is asked for, which keeps them fast.
class UiScreenshot {
public:
    // The current frame, or absent (after a log line) when no renderer could be made.
    static std::optional<Texture> Capture();

    // Where `screenshot NAME` writes NAME.png; empty: nowhere.
    static void SetDirectory(std::filesystem::path directory);
    static const std::filesystem::path& Directory();
    // Writes DIR/NAME.png; false (after a log line) when no folder is set or writing failed.
    static bool Save(const std::string& name);

    // Frees the software renderer and its fonts (end of the run).
    static void Release();
};

}  // namespace kesto::engine
