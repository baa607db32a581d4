#pragma once

#include "engine/core/Alive.h"
#include "engine/core/Component.h"
#include "engine/core/Subscription.h"

namespace kesto {

namespace engine {
class AudioSourceComponent;
}

// The one looping music track. It lives on an object of the first scene that survives every
// scene load, plays when the music switch is on, is paused while a video plays and takes its
// catalogue-scene volume at every load of that scene. UI thread.
class BackGroundMusic : public engine::Component {
public:
    static constexpr const char* CLIP = "audioclips/BG";

    // Set in the scene.
    engine::AudioSourceComponent* bgMusicSource = nullptr;
    // The music volume in the catalogue scene.
    float mainSceneVolume = 0.5f;

    // The one instance, set when it wakes; absent before that.
    static BackGroundMusic* instance() { return _instance.Get(); }

    // Once, from the master's start-up after the user settings: the looping clip, play when the
    // music switch is on, the volume at every catalogue-scene load.
    void Initialize();
    void PauseBackGroundMusic();
    // Plays again whatever the music switch says; callers look at it.
    void ResumeBackGroundMusic();
    void OnMainSceneLoad();
    // A video plays over the catalogue: the music is paused for it and stays paused whatever
    // the music switch does meanwhile; the player resumes it when it closes.
    void HoldForVideo(bool held) { heldForVideo = held; }
    bool IsHeldForVideo() const { return heldForVideo; }

    void Awake() override;

private:
    bool heldForVideo = false;
    engine::Subscription mainSceneLoad;
    inline static engine::Alive<BackGroundMusic> _instance;
};

}  // namespace kesto
