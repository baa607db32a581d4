#pragma once

namespace kesto::engine {

// The one sample format the mixer works in: interleaved 32-bit float, stereo, 48 kHz. Clips are
// decoded into it and video sound is resampled to it, so mixing never converts. 48 kHz also
// makes a frame of 1/60 s exactly 800 sample frames, which keeps headless runs exact.
struct AudioFormat {
    static constexpr int SAMPLE_RATE = 48000;
    static constexpr int CHANNELS = 2;
};

}  // namespace kesto::engine
