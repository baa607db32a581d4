#pragma once

#include <memory>

#include "engine/media/AudioClip.h"
#include "engine/media/AudioMixer.h"
#include "engine/media/AudioStream.h"

namespace kesto::engine {

enum class Looping { Off, On };

// Something that plays sound: one clip at a time (optionally looping) at a volume, plus any
// number of one-shot clips layered over it, plus a video's sound routed through it. UI thread;
// the mixer moves it on from its own thread.
class AudioSource {
public:
    AudioSource();
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    // A new clip stops the one playing.
    void SetClip(AudioClipPtr clip);
    AudioClipPtr Clip() const;
    void SetLoop(Looping looping);
    bool IsLooping() const;
    // 0..1, clamped; applies to the clip, the one-shots and routed video sound.
    void SetVolume(float volume);
    float Volume() const;

    // Plays the clip from its start; a paused source continues where it paused instead.
    void Play();
    // Holds the clip and the one-shots where they are.
    void Pause();
    void UnPause();
    // Ends the clip (back to its start) and every one-shot.
    void Stop();
    // Whether the clip or a one-shot is being played (not paused, not ended).
    bool IsPlaying() const;
    bool IsPaused() const;
    // Position in the clip, in seconds.
    double Time() const;

    // Plays `clip` once over whatever this source plays, without cutting it.
    void PlayOneShot(AudioClipPtr clip, float volume = 1.0f);
    int OneShotCount() const;

    // Routes a video's sound through this source (nullptr to stop); it plays at this source's
    // volume for as long as the stream is open.
    void SetStream(std::shared_ptr<AudioStream> stream);
    // What a producer keeps to reach this source without owning it.
    std::weak_ptr<AudioMixer::SourceState> Handle() const { return state; }
    // Routes `stream` through the source behind `handle`, if it still exists.
    static bool RouteStream(const std::weak_ptr<AudioMixer::SourceState>& handle, std::shared_ptr<AudioStream> stream);

private:
    std::shared_ptr<AudioMixer::SourceState> state;
};

}  // namespace kesto::engine
