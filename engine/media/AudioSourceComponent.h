#pragma once

#include "engine/core/Component.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"

namespace kesto::engine {

// An audio source placed on a scene object: it plays while the object lives and goes silent
// when the object is destroyed. UI thread.
class AudioSourceComponent : public Component {
public:
    // A new clip stops the one playing.
    void SetClip(AudioClipPtr clip) { source.SetClip(std::move(clip)); }
    AudioClipPtr Clip() const { return source.Clip(); }
    void SetLoop(Looping looping) { source.SetLoop(looping); }
    bool IsLooping() const { return source.IsLooping(); }
    // 0..1, clamped.
    void SetVolume(float volume) { source.SetVolume(volume); }
    float Volume() const { return source.Volume(); }

    // Plays the clip from its start; a paused source continues where it paused instead.
    void Play() { source.Play(); }
    void Pause() { source.Pause(); }
    void UnPause() { source.UnPause(); }
    // Ends the clip and every one-shot.
    void Stop() { source.Stop(); }
    bool IsPlaying() const { return source.IsPlaying(); }
    bool IsPaused() const { return source.IsPaused(); }
    // Position in the clip, in seconds.
    double Time() const { return source.Time(); }

    // Plays `clip` once over whatever this source plays.
    void PlayOneShot(AudioClipPtr clip, float volume = 1.0f) { source.PlayOneShot(std::move(clip), volume); }
    int OneShotCount() const { return source.OneShotCount(); }

    // The source itself, for producers that route sound through it (a video's sound).
    AudioSource& Source() { return source; }
    const AudioSource& Source() const { return source; }

private:
    AudioSource source;
};

}  // namespace kesto::engine
