#pragma once

#include <cstdint>

namespace kesto {

// Where one video of the catalogue stands, as its item shows it.
enum class MediaStatus : std::int32_t {
    PLAY = 0,         // the video file is stored; a tap plays it
    DOWNLOAD = 1,     // the video is not stored; a tap downloads it
    DOWNLOADING = 2,  // a download started by a tap is in progress
    PLAYING = 3,      // the video is the one handed to the player
};

}  // namespace kesto
