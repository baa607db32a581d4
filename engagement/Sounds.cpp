/*
 * Loads the effect clips, makes one source for them and plays the clip whose name matches the enum
 * value. Until SetAudioSources has run there is no source, and PlayAudio returns without a sound.
 */
#include "engagement/Sounds.h"

#include <nlohmann/json.hpp>
#include <string>

#include "config/ManagerLocator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/store/Resources.h"
#include "storage/UserSetting.h"

namespace kesto {

void Sounds::SetAudioSources() {
    audioClips = engine::Resources::LoadAllAudioClips(CLIPS_FOLDER);
    auto* object = engine::GameObject::Create(SOURCE_OBJECT);
    audioSource.Set(object->AddComponent<engine::AudioSourceComponent>());
}

// lastPlayedClip changes only on a match; a switched-off setting, an absent source or an unmatched
// name leaves it alone.
void Sounds::PlayAudio(SoundClips soundClip) {
    if (!ManagerLocator<UserSetting>::Get().GetSoundsVal()) return;
    auto* source = audioSource.Get();
    if (!source) return;
    const std::string_view name = ToString(soundClip);
    for (const auto& clip : audioClips) {
        if (clip->Name() != name) continue;
        source->Stop();
        source->PlayOneShot(clip);
        lastPlayedClip = clip;
        engine::Trace::Emit([&] { return engine::Trace::Json{{"ev", "sound"}, {"clip", clip->Name()}}; });
    }
}

}  // namespace kesto
