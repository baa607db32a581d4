/*
 * Keeps one SDL texture for each picture, version, source part and drawn size, so a repeated draw
 * need not scale again. CopyOf tries Find, then has Make render the part and MakeRoomFor evict
 * before the map takes ownership. BeginFrame advances the counter that Find stamps on copies, and
 * eviction by age reads those stamps.
 */
#include "engine/render/ScaledCopies.h"

#include <SDL.h>

#include <string>

#include "engine/core/Log.h"

namespace kesto::engine {

ScaledCopies::~ScaledCopies() {
    // Textures belong to SDL's renderer, so this has to run while that renderer still exists.
    for (auto& [key, copy] : copies_) SDL_DestroyTexture(copy.texture);
}

void ScaledCopies::BeginFrame() {
    ++frame_;
    for (auto copy = copies_.begin(); copy != copies_.end();) {
        const TexturePtr owner = copy->second.owner.lock();
        const bool stale = !owner || owner->version != copy->first.version;
        // A copy not drawn again after the frame it was made in (a picture zooming, say) goes
        // at once.
        const bool usedAgain = copy->second.lastUsed > copy->second.made;
        // A copy made and last used in frame 5 survives the start of 6 (6 - 5 = 1) and goes at 7;
        // drawn again in 6, it stays until the start of 127.
        const bool unused = frame_ - copy->second.lastUsed > (usedAgain ? KEEP_UNUSED_FRAMES : 1);
        copy = stale || unused ? Drop(copy) : std::next(copy);
    }
}

SDL_Texture* ScaledCopies::Find(const TexturePtr& picture, Source source, int width, int height) {
    const auto found = copies_.find({picture.get(), picture->version, source, width, height});
    // A freed picture's address can be taken by a new one before the next frame drops its copy.
    if (found == copies_.end() || found->second.owner.lock() != picture) return nullptr;
    found->second.lastUsed = frame_;
    return found->second.texture;
}

SDL_Texture* ScaledCopies::CopyOf(const TexturePtr& picture, SDL_Texture* uploaded, Source source, int width,
                                  int height) {
    if (SDL_Texture* kept = Find(picture, source, width, height)) return kept;
    const Key key{picture.get(), picture->version, source, width, height};
    // Find also refuses an entry whose owner is gone or differs; its texture is destroyed here,
    // since the assignment below would overwrite the only pointer to it.
    if (const auto old = copies_.find(key); old != copies_.end()) Drop(old);
    SDL_Texture* made = Make(uploaded, source, width, height);
    if (!made) return nullptr;
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    MakeRoomFor(bytes);
    copies_[key] = Copy{picture, made, frame_, frame_, bytes};
    bytes_ += bytes;
    return made;
}

// Drawn by the target itself, as it draws the whole picture: scaled as it is, unblended.
SDL_Texture* ScaledCopies::Make(SDL_Texture* uploaded, Source source, int width, int height) const {
    Uint32 format = 0;
    SDL_QueryTexture(uploaded, &format, nullptr, nullptr, nullptr);
    // A video's planes are converted to the target's first format when they are put in.
    if (SDL_ISPIXELFORMAT_FOURCC(format)) format = SDL_PIXELFORMAT_ARGB8888;
    SDL_Texture* copy = SDL_CreateTexture(target_, format, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!copy) {
        Log::Error(std::string("Renderer: scaled copy could not be made: ") + SDL_GetError());
        return nullptr;
    }
    // Tint, opacity and blend mode are saved and put back; left on, they would be baked into a
    // copy that draws with other tints reuse.
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureColorMod(uploaded, &r, &g, &b);
    SDL_GetTextureAlphaMod(uploaded, &a);
    SDL_GetTextureBlendMode(uploaded, &blend);
    SDL_Texture* const shown = SDL_GetRenderTarget(target_);
    SDL_SetRenderTarget(target_, copy);
    SDL_SetTextureColorMod(uploaded, 255, 255, 255);
    SDL_SetTextureAlphaMod(uploaded, 255);
    // Without blending, alpha is copied as it is, not mixed with the new texture's undefined
    // contents.
    SDL_SetTextureBlendMode(uploaded, SDL_BLENDMODE_NONE);
    const SDL_Rect part{source.x, source.y, source.width, source.height};
    const bool drawn = SDL_RenderCopy(target_, uploaded, &part, nullptr) == 0;
    SDL_SetRenderTarget(target_, shown);
    SDL_SetTextureColorMod(uploaded, r, g, b);
    SDL_SetTextureAlphaMod(uploaded, a);
    SDL_SetTextureBlendMode(uploaded, blend);
    if (!drawn) {
        Log::Error(std::string("Renderer: scaled copy could not be drawn: ") + SDL_GetError());
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    return copy;
}

// At 1920x1080 a copy counts 8,294,400 bytes: four fit in MAX_BYTES, a fifth evicts the least
// recently used. A copy larger than the limit empties the map and is still kept.
void ScaledCopies::MakeRoomFor(std::size_t bytes) {
    while (bytes_ + bytes > MAX_BYTES && !copies_.empty()) {
        auto oldest = copies_.begin();
        for (auto copy = copies_.begin(); copy != copies_.end(); ++copy) {
            if (copy->second.lastUsed < oldest->second.lastUsed) oldest = copy;
        }
        Drop(oldest);
    }
}

ScaledCopies::Copies::iterator ScaledCopies::Drop(Copies::iterator copy) {
    SDL_DestroyTexture(copy->second.texture);
    bytes_ -= copy->second.bytes;
    return copies_.erase(copy);
}

}  // namespace kesto::engine
