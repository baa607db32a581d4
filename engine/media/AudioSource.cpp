/*
 * Controls playback by changing a SourceState that the mixer also holds: construction registers it
 * and destruction removes it. The methods set flags, volumes and positions under the mixer's lock,
 * while the mixer adds the samples, moves the positions on and clears the playing flag when a clip
 * ends.
 */
#include "engine/media/AudioSource.h"

#include <algorithm>

#include "engine/media/AudioFormat.h"

namespace kesto::engine {

AudioSource::AudioSource() : state(std::make_shared<AudioMixer::SourceState>()) { AudioMixer::AddSource(state); }

AudioSource::~AudioSource() { AudioMixer::RemoveSource(state.get()); }

void AudioSource::SetClip(AudioClipPtr clip) {
    auto lock = AudioMixer::Lock();
    state->clip = std::move(clip);
    // One-shots, the paused flag and a routed stream are left as they are; only the clip's own
    // playback is reset.
    state->playing = false;
    state->frame = 0;
}

AudioClipPtr AudioSource::Clip() const {
    auto lock = AudioMixer::Lock();
    return state->clip;
}

void AudioSource::SetLoop(Looping looping) {
    auto lock = AudioMixer::Lock();
    state->loop = looping == Looping::On;
}

bool AudioSource::IsLooping() const {
    auto lock = AudioMixer::Lock();
    return state->loop;
}

void AudioSource::SetVolume(float volume) {
    auto lock = AudioMixer::Lock();
    state->volume = std::clamp(volume, 0.0f, 1.0f);
}

float AudioSource::Volume() const {
    auto lock = AudioMixer::Lock();
    return state->volume;
}

void AudioSource::Play() {
    auto lock = AudioMixer::Lock();
    // Both flags are needed, because Pause also marks an idle source. Paused at frame 24000, a
    // playing clip continues there; one that is already playing unpaused restarts at 0.
    const bool resume = state->paused && state->playing;
    // Cleared before the clip check, so Play also releases held one-shots on a source without a
    // clip.
    state->paused = false;
    if (!state->clip) return;
    if (!resume) state->frame = 0;
    state->playing = true;
}

void AudioSource::Pause() {
    auto lock = AudioMixer::Lock();
    // The mixer skips the clip and the one-shots while this is set, but still mixes a routed
    // stream.
    state->paused = true;
}

void AudioSource::UnPause() {
    auto lock = AudioMixer::Lock();
    state->paused = false;
}

void AudioSource::Stop() {
    auto lock = AudioMixer::Lock();
    state->playing = false;
    state->paused = false;
    state->frame = 0;
    state->oneShots.clear();
}

bool AudioSource::IsPlaying() const {
    auto lock = AudioMixer::Lock();
    // The mixer erases finished one-shots, so a non-empty list means some are still due. A routed
    // stream does not count.
    return !state->paused && (state->playing || !state->oneShots.empty());
}

bool AudioSource::IsPaused() const {
    auto lock = AudioMixer::Lock();
    return state->paused;
}

double AudioSource::Time() const {
    auto lock = AudioMixer::Lock();
    return static_cast<double>(state->frame) / AudioFormat::SAMPLE_RATE;
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volume) {
    if (!clip) return;
    auto lock = AudioMixer::Lock();
    // The mixer multiplies this by the source's volume: 0.5 on a source at 0.5 is heard at 0.25.
    state->oneShots.push_back({std::move(clip), std::clamp(volume, 0.0f, 1.0f), 0});
}

int AudioSource::OneShotCount() const {
    auto lock = AudioMixer::Lock();
    return static_cast<int>(state->oneShots.size());
}

void AudioSource::SetStream(std::shared_ptr<AudioStream> stream) {
    auto lock = AudioMixer::Lock();
    state->stream = std::move(stream);
}

bool AudioSource::RouteStream(const std::weak_ptr<AudioMixer::SourceState>& handle,
                              std::shared_ptr<AudioStream> stream) {
    // Holding the shared pointer keeps the state alive to the end of this call, even if its
    // AudioSource is destroyed meanwhile.
    auto target = handle.lock();
    if (!target) return false;
    auto lock = AudioMixer::Lock();
    target->stream = std::move(stream);
    return true;
}

}  // namespace kesto::engine
