/*
 * Sets up one audio source as looping music, then pauses it, resumes it or sets its volume on
 * request, with a trace event for each. Awake publishes the instance; Initialize loads the clip,
 * starts it if the setting allows and subscribes to main-scene loads. Without a source these
 * requests do nothing.
 */
#include "engagement/BackGroundMusic.h"

#include <nlohmann/json.hpp>

#include "config/ManagerLocator.h"
#include "config/SceneDelegates.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/media/AudioSourceComponent.h"
#include "engine/store/Resources.h"
#include "storage/UserSetting.h"

namespace kesto {

using engine::Trace;

void BackGroundMusic::Awake() { _instance.Set(this); }

void BackGroundMusic::Initialize() {
    if (!bgMusicSource) {
        engine::Log::Error("[music] no music source is set; the app runs without music");
        // Leaving here also skips the subscription below.
        return;
    }
    bgMusicSource->SetLoop(engine::Looping::On);
    auto clip = engine::Resources::LoadAudioClip(CLIP);
    // A missing clip is only logged: the null clip still goes to the source and the set-up
    // continues.
    if (!clip) engine::Log::Error(std::string("[music] the music clip ") + CLIP + " is missing");
    bgMusicSource->SetClip(std::move(clip));
    if (ManagerLocator<UserSetting>::Get().GetBGMusicVal()) {
        bgMusicSource->Play();
        Trace::Emit([&] { return Trace::Json{{"ev", "music"}, {"op", "play"}}; });
    }
    mainSceneLoad = SceneDelegates::MainScene().Listen(this, &BackGroundMusic::OnMainSceneLoad);
}

void BackGroundMusic::PauseBackGroundMusic() {
    if (!bgMusicSource) return;
    bgMusicSource->Pause();
    Trace::Emit([&] { return Trace::Json{{"ev", "music"}, {"op", "pause"}}; });
}

// heldForVideo is not read here either, so a caller that must respect it asks IsHeldForVideo
// first.
void BackGroundMusic::ResumeBackGroundMusic() {
    if (!bgMusicSource) return;
    bgMusicSource->Play();
    Trace::Emit([&] { return Trace::Json{{"ev", "music"}, {"op", "play"}}; });
}

void BackGroundMusic::OnMainSceneLoad() {
    if (!bgMusicSource) return;
    bgMusicSource->SetVolume(mainSceneVolume);
    Trace::Emit([&] { return Trace::Json{{"ev", "music"}, {"op", "volume"}, {"volume", mainSceneVolume}}; });
}

}  // namespace kesto
