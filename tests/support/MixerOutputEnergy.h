#pragma once

#include <vector>

#include "engine/media/AudioMixer.h"

namespace kesto::testing {

// Energy of what the mixer would play for the next 800 sample frames; zero is silence. It takes
// those frames from the mixer, as the device would.
inline double MixerOutputEnergy() {
    std::vector<float> block(800 * 2);
    engine::AudioMixer::Render(block.data(), 800);
    double sum = 0;
    for (float sample : block) sum += double(sample) * sample;
    return sum;
}

}  // namespace kesto::testing
