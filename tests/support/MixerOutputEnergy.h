#pragma once

#include <cstddef>
#include <vector>

#include "engine/media/AudioMixer.h"

namespace kesto::testing {

// Energy of what the mixer would play for the next 800 sample frames; zero is silence. It takes
// those frames from the mixer, as the device would.
inline double MixerOutputEnergy() {
    constexpr int FRAMES = 800;
    std::vector<float> block(std::size_t{FRAMES} * 2);
    engine::AudioMixer::Render(block.data(), FRAMES);
    double sum = 0;
    for (float sample : block) sum += double(sample) * sample;
    return sum;
}

}  // namespace kesto::testing
