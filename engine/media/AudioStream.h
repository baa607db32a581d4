#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/media/AudioFormat.h"

namespace kesto::engine {

// Sound that arrives while it plays (a video's track): a queue of samples in the mixer's format
// that a producer thread fills and the mixer drains. Each pushed block knows the media time of
// its first sample, so the consumer's position is a clock the picture can follow. Safe between
// one producer, the mixer and the UI thread; every call holds the lock only briefly.
class AudioStream {
public:
    // Beyond this much buffered sound, the oldest is dropped: nobody is listening (no output,
    // or a source that is gone), and the producer must never wait for the mixer.
    static constexpr std::int64_t MAX_BUFFERED_FRAMES = 2 * AudioFormat::SAMPLE_RATE;

    // Producer: appends interleaved stereo samples whose first frame plays at `startTime`.
    void Push(std::vector<float> samples, double startTime);
    // Producer: forgets everything buffered and the position (a seek).
    void Clear();

    // Mixer: adds up to `frames` sample frames times `gain` into `out`; nothing while paused.
    void MixInto(float* out, int frames, float gain);

    enum class State { Playing, Paused };
    void SetState(State state);

    // Media time of the next sample to be played, once something has played since the last
    // Clear; empty before that.
    std::optional<double> PlayedTime() const;
    std::int64_t BufferedFrames() const;

    // Volume when the stream goes straight to the output, 0..1.
    void SetVolume(float volume);
    float Volume() const;

    // The owner is done with it; the mixer lets go of closed streams.
    void Close();
    bool IsClosed() const;

private:
    struct Block {
        std::vector<float> samples;
        double startTime = 0;
        std::size_t readFrame = 0;
        std::size_t Frames() const { return samples.size() / 2; }
    };

    mutable std::mutex mutex;
    std::deque<Block> blocks;
    std::int64_t bufferedFrames = 0;
    std::optional<double> playedTime;
    State state = State::Playing;
    float volume = 1.0f;
    bool closed = false;
};

}  // namespace kesto::engine
