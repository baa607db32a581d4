/*
 * Keeps sound as a queue of blocks: Push adds at the back, MixInto reads from the front and may
 * stop partway through a block. The buffered count equals the unread frames over all blocks, so
 * whatever adds, reads or drops samples adjusts it under the same lock. That lock is not
 * recursive, so no locking method here calls another.
 */
#include "engine/media/AudioStream.h"

#include <algorithm>

#include "engine/media/AudioFormat.h"

namespace kesto::engine {

void AudioStream::Push(std::vector<float> samples, double startTime) {
    if (samples.size() < 2) return;
    std::lock_guard lock(mutex);
    bufferedFrames += static_cast<std::int64_t>(samples.size() / 2);
    blocks.push_back(Block{std::move(samples), startTime, 0});
    // Only the unread part of a dropped block is subtracted, and the newest block stays even when
    // it alone exceeds the limit. With the limit at 96000, a third unread block of 48000 makes
    // 144000, so the first one goes.
    while (bufferedFrames > MAX_BUFFERED_FRAMES && blocks.size() > 1) {
        bufferedFrames -= static_cast<std::int64_t>(blocks.front().Frames() - blocks.front().readFrame);
        blocks.pop_front();
    }
}

void AudioStream::Clear() {
    std::lock_guard lock(mutex);
    blocks.clear();
    bufferedFrames = 0;
    playedTime.reset();
}

void AudioStream::MixInto(float* out, int frames, float gain) {
    std::lock_guard lock(mutex);
    if (state == State::Paused || closed) return;
    int written = 0;
    while (written < frames && !blocks.empty()) {
        Block& block = blocks.front();
        const auto count =
            std::min<std::size_t>(static_cast<std::size_t>(frames - written), block.Frames() - block.readFrame);
        const float* from = block.samples.data() + block.readFrame * 2;
        float* to = out + static_cast<std::size_t>(written) * 2;
        for (std::size_t i = 0; i < count * 2; ++i) to[i] += from[i] * gain;
        block.readFrame += count;
        written += static_cast<int>(count);
        bufferedFrames -= static_cast<std::int64_t>(count);
        // Counted from the block's own start, so dropped blocks do not shift the clock: 24000
        // frames into a block starting at 2.0 s gives 2.5 s.
        playedTime = block.startTime + static_cast<double>(block.readFrame) / AudioFormat::SAMPLE_RATE;
        if (block.readFrame == block.Frames()) blocks.pop_front();
    }
}

void AudioStream::SetState(State newState) {
    std::lock_guard lock(mutex);
    state = newState;
}

std::optional<double> AudioStream::PlayedTime() const {
    std::lock_guard lock(mutex);
    return playedTime;
}

std::int64_t AudioStream::BufferedFrames() const {
    std::lock_guard lock(mutex);
    return bufferedFrames;
}

void AudioStream::SetVolume(float newVolume) {
    std::lock_guard lock(mutex);
    volume = std::clamp(newVolume, 0.0f, 1.0f);
}

float AudioStream::Volume() const {
    std::lock_guard lock(mutex);
    return volume;
}

// The last played time stays readable afterwards, unlike after Clear.
void AudioStream::Close() {
    std::lock_guard lock(mutex);
    closed = true;
    blocks.clear();
    bufferedFrames = 0;
}

bool AudioStream::IsClosed() const {
    std::lock_guard lock(mutex);
    return closed;
}

}  // namespace kesto::engine
