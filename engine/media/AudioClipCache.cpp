#include "engine/media/AudioClipCache.h"

namespace kesto::engine {

AudioClipCache::State& AudioClipCache::Cached() {
    static State state;
    return state;
}

AudioClipPtr AudioClipCache::Load(const std::filesystem::path& file) {
    auto& cached = Cached();
    {
        std::lock_guard lock(cached.mutex);
        if (auto found = cached.clips.find(file); found != cached.clips.end()) return found->second;
    }
    // Decoding happens outside the lock: two threads asking for the same new clip both decode
    // it, which is cheaper than holding every other lookup up meanwhile.
    auto clip = AudioClip::LoadFile(file);
    if (!clip) return nullptr;
    std::lock_guard lock(cached.mutex);
    return cached.clips.emplace(file, std::move(clip)).first->second;
}

void AudioClipCache::Clear() {
    auto& cached = Cached();
    std::lock_guard lock(cached.mutex);
    cached.clips.clear();
}

}  // namespace kesto::engine
