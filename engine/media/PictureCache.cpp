#include "engine/media/PictureCache.h"

#include <system_error>

namespace kesto::engine {

PictureCache::State& PictureCache::Cached() {
    static State state;
    return state;
}

TexturePtr PictureCache::Load(const std::filesystem::path& file, const Decode& decode) {
    std::error_code error;
    const auto written = std::filesystem::last_write_time(file, error);
    const auto size = error ? 0 : std::filesystem::file_size(file, error);
    if (error) return decode();
    auto& cached = Cached();
    {
        std::lock_guard lock(cached.mutex);
        if (auto found = cached.pictures.find(file); found != cached.pictures.end()) {
            const Entry& entry = found->second;
            if (entry.written == written && entry.size == size) {
                if (auto picture = entry.picture.lock()) return picture;
            }
        }
    }
    // Decoding happens outside the lock, as for sound clips: two threads asking for the same new
    // picture both decode it, and every other lookup goes on meanwhile.
    auto picture = decode();
    if (!picture) return nullptr;
    std::lock_guard lock(cached.mutex);
    // Forget the files whose pictures are gone, so the map stays as small as what is shown.
    std::erase_if(cached.pictures, [](const auto& item) { return item.second.picture.expired(); });
    cached.pictures[file] = Entry{written, size, picture};
    return picture;
}

}  // namespace kesto::engine
