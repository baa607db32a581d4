#pragma once

#include <vector>

#include "engagement/SoundClips.h"
#include "engine/core/Alive.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSourceComponent.h"

namespace kesto {

// Plays the short sound effects. Made by the master on first use; its clips and its source are
// renewed with every load of the catalogue scene. UI thread.
class Sounds {
public:
    static constexpr const char* CLIPS_FOLDER = "AudioClips";
    static constexpr const char* SOURCE_OBJECT = "AudioSource";

    // Loads the effect clips and makes a source on a new object "AudioSource" of the scene that
    // has just loaded; the object goes with that scene.
    void SetAudioSources();
    // Plays one effect when the sounds switch is on; a new effect cuts off the one playing.
    void PlayAudio(SoundClips soundClip);

    engine::AudioClipPtr LastPlayedClip() const { return lastPlayedClip; }
    // The effect source, absent before the catalogue scene has loaded.
    engine::AudioSourceComponent* EffectSource() const { return audioSource.Get(); }

private:
    std::vector<engine::AudioClipPtr> audioClips;
    engine::AudioClipPtr lastPlayedClip;
    // The source's object belongs to a scene, so it may go before this object does.
    engine::Alive<engine::AudioSourceComponent> audioSource;
};

}  // namespace kesto
