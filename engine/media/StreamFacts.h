#pragma once

extern "C" {
struct AVFormatContext;
struct AVStream;
}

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
    // its index promised more, does not fool it. Moves the reading position: it is back at the
    // start of the file afterwards. 0 when nothing can be read.
    static double VideoSeconds(AVFormatContext* format, int streamIndex);
};

}  // namespace kesto::engine
