#include "engine/media/AudioMixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/media/AudioFormat.h"

namespace kesto::engine {

namespace {

struct MixerState {
    std::mutex mutex;
    std::vector<std::shared_ptr<AudioMixer::SourceState>> sources;
    std::vector<std::shared_ptr<AudioStream>> directStreams;
    std::optional<AudioOutput> output;
    SDL_AudioDeviceID device = 0;
    double owedFrames = 0;  // silent output: the fraction of a sample frame carried between frames
    std::vector<float> scratch;
};

MixerState& Mixer() {
    static MixerState mixer;
    return mixer;
}

// Adds `frames` of a clip from `position` into `out`; returns how many frames it had left.
std::int64_t MixClip(const AudioClip& clip, std::int64_t position, float gain, float* out, std::int64_t frames) {
    const std::int64_t count = std::clamp<std::int64_t>(clip.FrameCount() - position, 0, frames);
    const float* from = clip.Samples().data() + position * 2;
    for (std::int64_t i = 0; i < count * 2; ++i) out[i] += from[i] * gain;
    return count;
}

void MixSource(AudioMixer::SourceState& source, float* out, int frames) {
    if (source.playing && !source.paused && source.clip) {
        const AudioClip& clip = *source.clip;
        std::int64_t done = 0;
        while (done < frames && source.playing) {
            const std::int64_t mixed = MixClip(clip, source.frame, source.volume, out + done * 2, frames - done);
            source.frame += mixed;
            done += mixed;
            if (source.frame >= clip.FrameCount()) {
                // Back to the start: a looping clip goes on, any other clip has ended.
                source.frame = 0;
                if (!source.loop || clip.FrameCount() == 0) source.playing = false;
            }
        }
    }
    if (!source.paused) {
        for (auto& shot : source.oneShots) {
            shot.frame += MixClip(*shot.clip, shot.frame, shot.volume * source.volume, out, frames);
        }
        std::erase_if(source.oneShots, [](const auto& shot) { return shot.frame >= shot.clip->FrameCount(); });
    }
    if (source.stream) {
        if (source.stream->IsClosed()) source.stream.reset();
        else source.stream->MixInto(out, frames, source.volume);
    }
}

void AudioCallback(void*, Uint8* bytes, int length) {
    const int frames = length / static_cast<int>(sizeof(float) * AudioFormat::CHANNELS);
    AudioMixer::Render(reinterpret_cast<float*>(bytes), frames);
}

// ALSA on a machine without a sound card: alsa-lib would write its own errors to the terminal
// while SDL tries it, directly or through sndio, which plays through ALSA without its daemon.
bool AlsaHasNoCard() {
    std::ifstream cards("/proc/asound/cards");
    std::string first;
    return !cards || !std::getline(cards, first) || first.find("no soundcards") != std::string::npos;
}

// SDL's sound drivers worth trying here, in SDL's order, as a list for SDL_HINT_AUDIODRIVER;
// the user's own choice (SDL_AUDIODRIVER) stands as it is.
std::string AudioDriversToTry() {
    if (const char* chosen = SDL_getenv("SDL_AUDIODRIVER"); chosen && *chosen) return chosen;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        const std::string name = SDL_GetAudioDriver(i);
        if (name == "disk" || name == "dummy" || ((name == "alsa" || name == "sndio") && AlsaHasNoCard())) continue;
        drivers += (drivers.empty() ? "" : ",") + name;
    }
    return drivers;
}

bool OpenDevice(MixerState& mixer) {
    const std::string drivers = AudioDriversToTry();
    if (drivers.empty()) {
        Log::Error("[audio] no sound: this machine has no sound system or card; playing silently");
        return false;
    }
    SDL_SetHint(SDL_HINT_AUDIODRIVER, drivers.c_str());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Error(std::string("[audio] no sound: no sound system answered (") + SDL_GetError() +
                   "); playing silently");
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = AudioFormat::SAMPLE_RATE;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = AudioFormat::CHANNELS;
    wanted.samples = 1024;
    wanted.callback = AudioCallback;
    SDL_AudioSpec obtained{};
    // SDL converts to whatever the card wants, so the mix is always in our one format.
    mixer.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (mixer.device == 0) {
        Log::Error(std::string("[audio] no sound: no audio device (") + SDL_GetError() + "); playing silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(mixer.device, 0);
    return true;
}

}  // namespace

void AudioMixer::Init(AudioOutput output) {
    Shutdown();
    auto& mixer = Mixer();
    const bool device = output == AudioOutput::Device && OpenDevice(mixer);
    std::lock_guard lock(mixer.mutex);
    mixer.output = device ? AudioOutput::Device : AudioOutput::Silent;
    mixer.owedFrames = 0;
}

void AudioMixer::Shutdown() {
    auto& mixer = Mixer();
    SDL_AudioDeviceID device = 0;
    {
        std::lock_guard lock(mixer.mutex);
        device = mixer.device;
        mixer.device = 0;
        mixer.output.reset();
    }
    // Closing waits for a running callback, which takes the lock: so not under it.
    if (device != 0) {
        SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

std::optional<AudioOutput> AudioMixer::Output() {
    auto& mixer = Mixer();
    std::lock_guard lock(mixer.mutex);
    return mixer.output;
}

void AudioMixer::Advance(double seconds) {
    auto& mixer = Mixer();
    int frames = 0;
    {
        std::lock_guard lock(mixer.mutex);
        if (mixer.output != AudioOutput::Silent || seconds <= 0) return;
        // The small allowance keeps 1/60 s at exactly 800 frames despite rounding in the clock.
        const double owed = mixer.owedFrames + seconds * AudioFormat::SAMPLE_RATE;
        frames = static_cast<int>(std::floor(owed + 1e-6));
        mixer.owedFrames = std::max(0.0, owed - frames);
        mixer.scratch.resize(static_cast<std::size_t>(frames) * AudioFormat::CHANNELS);
    }
    Render(mixer.scratch.data(), frames);
}

void AudioMixer::AddDirectStream(std::shared_ptr<AudioStream> stream) {
    if (!stream) return;
    auto& mixer = Mixer();
    std::lock_guard lock(mixer.mutex);
    mixer.directStreams.push_back(std::move(stream));
}

std::unique_lock<std::mutex> AudioMixer::Lock() { return std::unique_lock(Mixer().mutex); }

void AudioMixer::AddSource(std::shared_ptr<SourceState> source) {
    auto& mixer = Mixer();
    std::lock_guard lock(mixer.mutex);
    mixer.sources.push_back(std::move(source));
}

void AudioMixer::RemoveSource(const SourceState* source) {
    auto& mixer = Mixer();
    std::lock_guard lock(mixer.mutex);
    std::erase_if(mixer.sources, [source](const auto& each) { return each.get() == source; });
}

void AudioMixer::Render(float* out, int frames) {
    auto& mixer = Mixer();
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * AudioFormat::CHANNELS, 0.0f);
    std::lock_guard lock(mixer.mutex);
    for (auto& source : mixer.sources) MixSource(*source, out, frames);
    std::erase_if(mixer.directStreams, [](const auto& stream) { return stream->IsClosed(); });
    for (auto& stream : mixer.directStreams) stream->MixInto(out, frames, stream->Volume());
    for (int i = 0; i < frames * AudioFormat::CHANNELS; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace kesto::engine
