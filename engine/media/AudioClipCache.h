#pragma once

#include <filesystem>
#include <map>
#include <mutex>

#include "engine/media/AudioClip.h"

namespace kesto::engine {

// Decoded clips by file, so that loading the same sound again (every load of a scene that uses
// it) costs a lookup instead of a decode. Clips are small and few; they stay for the run. Any
// thread.
class AudioClipCache {
public:
    // The clip of `file`, decoded at the first request; null when it cannot be decoded (the
    // failure is logged and asked again next time).
    static AudioClipPtr Load(const std::filesystem::path& file);
    // Tests: forget every clip.
    static void Clear();

private:
    struct State {
        std::mutex mutex;
        std::map<std::filesystem::path, AudioClipPtr> clips;
    };
    static State& Cached();
};

}  // namespace kesto::engine
