#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kesto::engine {

// A sound decoded entirely into the mixer's format (AudioFormat: interleaved float stereo at
// 48 kHz), so that playing it costs nothing but mixing. Any format libavformat reads works (WAV,
// Ogg Vorbis, ...). Immutable once loaded; shared between sources.
class AudioClip {
public:
    // Decodes a file; the clip's name is the file name without its extension. On failure logs an
    // error line with the path and the reason and returns nullptr.
    static std::shared_ptr<const AudioClip> LoadFile(const std::filesystem::path& path);
    // Decodes a whole file held in memory, under the given name.
    static std::shared_ptr<const AudioClip> LoadBytes(std::span<const std::uint8_t> bytes, std::string name);

    const std::string& Name() const { return name; }
    // Length in seconds.
    double Length() const;
    // Sample frames (one sample per channel).
    std::int64_t FrameCount() const { return static_cast<std::int64_t>(samples.size() / 2); }
    // Interleaved stereo samples.
    const std::vector<float>& Samples() const { return samples; }

    AudioClip(std::string name, std::vector<float> samples);

private:
    std::string name;
    std::vector<float> samples;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace kesto::engine
