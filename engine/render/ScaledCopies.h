#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

#include "engine/media/Texture.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace kesto::engine {

// Pictures scaled once to the whole pixels they are drawn at, for SDL's software renderer. That
// renderer scales a picture as a whole into a buffer of its drawn size and blends the buffer in;
// a picture cut by a clip must show the same pixels, and a cut source scaled on its own does not
// (its pixels land up to one off, a seam along the cut). A piece of the copy blended one to one
// is exactly the part of the whole draw. Copies are kept by picture, version, source rectangle
// and drawn size; one whose picture changed or went is dropped when the next frame begins (a
// playing video's copy lives for the frame it was made in), one not drawn again in the frame
// after it was made goes then (a zoom's sizes), one unused for KEEP_UNUSED_FRAMES frames goes,
// and the oldest go first once they hold more than MAX_BYTES.
// UI thread only.
class ScaledCopies {
public:
    static constexpr std::uint64_t KEEP_UNUSED_FRAMES = 120;
    static constexpr std::size_t MAX_BYTES = 32u << 20;

    explicit ScaledCopies(SDL_Renderer* target) : target_(target) {}
    ~ScaledCopies();
    ScaledCopies(const ScaledCopies&) = delete;
    ScaledCopies& operator=(const ScaledCopies&) = delete;

    struct Source {
        int x = 0, y = 0, width = 0, height = 0;
        auto operator<=>(const Source&) const = default;
    };

    void BeginFrame();
    // The copy of `source` of `picture` (uploaded as `uploaded`) scaled to width x height, made
    // now when there is none; absent when SDL cannot make it.
    SDL_Texture* CopyOf(const TexturePtr& picture, SDL_Texture* uploaded, Source source, int width, int height);
    // The copy if one is kept, without making one.
    SDL_Texture* Find(const TexturePtr& picture, Source source, int width, int height);

    std::size_t Count() const { return copies_.size(); }
    std::size_t Bytes() const { return bytes_; }

private:
    struct Key {
        const Texture* picture = nullptr;
        std::uint64_t version = 0;
        Source source;
        int width = 0, height = 0;
        auto operator<=>(const Key&) const = default;
    };
    struct Copy {
        std::weak_ptr<Texture> owner;
        SDL_Texture* texture = nullptr;
        std::uint64_t made = 0;
        std::uint64_t lastUsed = 0;
        std::size_t bytes = 0;
    };
    using Copies = std::map<Key, Copy>;

    SDL_Texture* Make(SDL_Texture* uploaded, Source source, int width, int height) const;
    void MakeRoomFor(std::size_t bytes);
    Copies::iterator Drop(Copies::iterator copy);

    SDL_Renderer* target_;
    Copies copies_;
    std::size_t bytes_ = 0;
    std::uint64_t frame_ = 0;
};

}  // namespace kesto::engine
