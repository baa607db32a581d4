#pragma once

extern "C" {
struct AVFormatContext;
struct AVStream;
}

#include <string>

#include "engine/media/VideoOrientation.h"

namespace kesto::engine {

// What a video stream says about how it is shown and how long it really is, read the same way by
// the player, the thumbnails and the packer. One thread, the one that reads the file.
class StreamFacts {
public:
    // The turn of the stream's display matrix; upright when it has none.
    static VideoOrientation Orientation(const AVStream* stream);
    // Width over height of one pixel as shown (the sample aspect ratio); 1 when unknown.
    static double PixelAspect(AVFormatContext* format, AVStream* stream);
    // Seconds from the stream's first picture to the end of its last one, from the timestamps of
    // the last packets the file really holds: a variable frame rate, or a download cut off after
    // its index promised more, does not fool it. Reads the file at `path` on its own, so the
    // caller's reading position is left alone (seeking back to a stream's start would skip
    // another stream's earlier packets). The header's length when the end cannot be read.
    static double VideoSeconds(const std::string& path, int streamIndex);
};

}  // namespace kesto::engine
