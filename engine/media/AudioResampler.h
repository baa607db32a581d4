#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Result.h"

extern "C" {
struct AVFrame;
struct SwrContext;
}

namespace kesto::engine {

// Turns decoded audio frames of any layout, rate and sample format into the mixer's format
// (AudioFormat: interleaved float stereo at 48 kHz) with libswresample. One thread at a time.
class AudioResampler {
public:
    AudioResampler() = default;
    ~AudioResampler();
    AudioResampler(const AudioResampler&) = delete;
    AudioResampler& operator=(const AudioResampler&) = delete;

    // Appends the converted samples of `frame` to `out`; fails when the frame cannot be
    // converted.
    Result<> Convert(const AVFrame* frame, std::vector<float>& out);
    // Appends what the resampler still holds (the tail of the last input); call at the end of
    // the stream.
    void Flush(std::vector<float>& out);
    // Forgets buffered input, after a seek.
    void Reset();

private:
    Result<> Configure(const AVFrame* frame);
    void Drain(const std::uint8_t** input, int inputSamples, std::vector<float>& out);

    SwrContext* context = nullptr;
    int inputRate = 0;
    int inputFormat = -1;
    std::string inputLayout;
};

}  // namespace kesto::engine
