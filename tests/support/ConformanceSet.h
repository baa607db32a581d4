#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/media/VideoOrientation.h"

namespace kesto::testing {

// The media conformance set (tests/support/make-conformance-set.sh): short files of the kinds
// people bring, made once per test process, and readers of the marks every one of them carries.
// Every picture shows its frame number in two grey bands, a white square marks the stored
// picture's top left corner, and a beep starts with frame BEEP_FRAME.
class ConformanceSet {
public:
    static constexpr int BEEP_FRAME = 25;

    // A file of the set by name ("rotated-270.mp4"); the whole set is made at the first call.
    static std::filesystem::path File(const std::string& name);

    // The frame number an RGBA picture shows, read where the bands land when the content was
    // turned by `turn` (the content stored upright, shown as the file says); nullopt when the
    // bands hold no number.
    static std::optional<int> FrameNumber(const std::vector<std::uint8_t>& rgba, int width, int height,
                                          engine::VideoOrientation turn);
    // Whether the white square is in the corner of the picture where `turn` puts the stored top
    // left corner.
    static bool SquareWhereTurnPutsIt(const std::vector<std::uint8_t>& rgba, int width, int height,
                                      engine::VideoOrientation turn);

    // Seconds, on the file's own clock, at which the picture numbered `number` is first shown.
    static std::optional<double> PictureSeconds(const std::filesystem::path& file, int number);
    // Seconds at which the beep starts in the file's sound; nullopt without a beep.
    static std::optional<double> BeepSeconds(const std::filesystem::path& file);
};

}  // namespace kesto::testing
