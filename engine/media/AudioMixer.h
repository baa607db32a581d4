#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/media/AudioClip.h"
#include "engine/media/AudioStream.h"

namespace kesto::engine {

// Where the mix goes: the sound card through SDL, or nowhere (headless runs, machines without
// sound), in which case the frame loop's Advance moves every source on as if it were heard.
enum class AudioOutput { Device, Silent };

// Sums every playing audio source, and every video sound sent straight to the output, in the
// mixer's format (AudioFormat). With the device output SDL's audio thread pulls the mix; with the
// silent output Advance does, per frame, so that sources end at the same frame as they would be
// heard to. One lock guards all playback state; the audio callback holds it only while mixing
// one block.
class AudioMixer {
public:
    // Starts the output. Device falls back to Silent, with one info line, when no audio device can
    // be opened. Calling Init again first shuts the previous output down.
    static void Init(AudioOutput output);
    static void Shutdown();
    // The output in use; empty before Init and after Shutdown.
    static std::optional<AudioOutput> Output();

    // UI thread, once a frame with the frame's delta (virtual clock in headless runs): moves the
    // silent output on by that many seconds. Does nothing with the device output, whose own
    // clock drives the mix.
    static void Advance(double seconds);

    // Video sound played straight to the output at the stream's own volume. The mixer lets the
    // stream go once it is closed.
    static void AddDirectStream(std::shared_ptr<AudioStream> stream);

    // Playback state of one AudioSource, read and written only under Lock().
    struct SourceState {
        struct OneShot {
            AudioClipPtr clip;
            float volume = 1;
            std::int64_t frame = 0;
        };
        AudioClipPtr clip;
        bool loop = false;
        float volume = 1;
        bool playing = false;
        bool paused = false;
        std::int64_t frame = 0;  // position in the clip, in sample frames
        std::vector<OneShot> oneShots;
        std::shared_ptr<AudioStream> stream;  // video sound routed through this source
    };

    static std::unique_lock<std::mutex> Lock();
    static void AddSource(std::shared_ptr<SourceState> source);
    static void RemoveSource(const SourceState* source);

    // Mixes `frames` sample frames into `out` (interleaved stereo) and moves every source on.
    // Either output calls it; tests may call it to hear what would be played.
    static void Render(float* out, int frames);
};

}  // namespace kesto::engine
