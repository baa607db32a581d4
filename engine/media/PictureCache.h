#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>

#include "engine/media/Texture.h"

namespace kesto::engine {

// Decoded pictures by file, shared while anyone holds them: a catalogue of a thousand items
// shows one progress ring a thousand times, and it is decoded once. Only weak references are
// kept, so a picture nobody shows any more is freed (releasing unused assets works as before),
// and a file rewritten since (another size or time) is decoded again. Shared pictures are read
// only. Any thread.
class PictureCache {
public:
    using Decode = std::function<TexturePtr()>;
    // The picture of `file`, from `decode` when none is held; a null result is not kept.
    static TexturePtr Load(const std::filesystem::path& file, const Decode& decode);

private:
    struct Entry {
        std::filesystem::file_time_type written;
        std::uintmax_t size = 0;
        std::weak_ptr<Texture> picture;
    };
    struct State {
        std::mutex mutex;
        std::map<std::filesystem::path, Entry> pictures;
    };
    static State& Cached();
};

}  // namespace kesto::engine
