#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Result.h"
#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"
#include "engine/render/Color.h"
#include "engine/render/Fonts.h"
#include "engine/render/FrameSignature.h"
#include "engine/render/MeasuredArea.h"
#include "engine/render/PixelSize.h"
#include "engine/render/Rect.h"
#include "engine/render/ScaledCopies.h"
#include "engine/render/TextStyle.h"

#include <SDL_blendmode.h>
#include <SDL_pixels.h>
#include <SDL_rect.h>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace kesto::engine {

// How much of an image a filled draw shows.
enum class FillMethod {
    Horizontal,  // a bar: the left part of the image, `amount` of its width
    Radial360,   // a ring: a sector from the top, clockwise, `amount` of a full turn
};

// The one drawing API of the engine, over an SDL renderer: the window's, or a software renderer
// drawing into a surface of its own, which needs no display (headless screenshots, tests).
// Coordinates are pixels of the render target, from the top left. Pictures are uploaded on first
// use and again whenever their version changed (a video's frames as YUV planes, converted by the
// GPU where the target has one); uploads of pictures that were freed are dropped at the start of
// the next frame. UI thread only.
class Renderer {
public:
    // Draws into `target`, which the caller owns and keeps alive longer than this renderer.
    // Without `fonts`, the renderer finds the system's default faces itself.
    explicit Renderer(SDL_Renderer* target, std::shared_ptr<Fonts> fonts = nullptr);

    // A renderer drawing into an RGBA surface of `size`; absent (after a log line) when SDL
    // cannot make one. Never initialises SDL's video subsystem.
    static std::unique_ptr<Renderer> CreateSoftware(PixelSize size, std::shared_ptr<Fonts> fonts = nullptr);

    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    PixelSize OutputSize() const;

    // Starts a frame: forgets freed pictures, empties the clip stack, clears to `clear`.
    void BeginFrame(Color clear);
    // The same without clearing: the frame draws over what the target holds.
    void BeginFrame();
    // Whether the target still holds the last frame when the next one begins, so that a frame
    // may draw only what changed: SDL's software renderer draws into plain memory that stays,
    // a GL back buffer holds nothing certain after it was shown.
    bool KeepsFrame() const;
    // Shows the frame (the window) or completes it (a software target).
    void EndFrame();

    // A frame can be measured before it is drawn: from BeginMeasure to EndMeasure the draw calls
    // touch nothing and only fold what they would draw (pictures with their versions, places,
    // colours, texts, clips) into a signature, which EndMeasure returns. Equal signatures mean
    // equal frames, so a window can leave an unchanged frame on screen.
    void BeginMeasure();
    std::uint64_t EndMeasure();
    bool IsMeasuring() const { return measuring_; }
    // While measuring: what the draws since the last call (or BeginMeasure) amount to, where
    // they reach and what they cover; the next stretch starts empty.
    MeasuredArea TakeMeasuredArea();

    // Blends a rectangle of `color` over what is there.
    void FillRect(const Rect& area, Color color);

    // Draws the sprite's part of its texture stretched over `destination`; every pixel is
    // multiplied by `tint`, whose alpha is the draw's opacity.
    void DrawSprite(const Sprite& sprite, const Rect& destination, Color tint = Color::White());
    // A texture with an orientation (a turned video picture) is drawn turned, filling
    // `destination`.
    void DrawTexture(const TexturePtr& texture, const Rect& destination, Color tint = Color::White());

    // Draws `amount` (0..1) of the sprite, cut as `method` says; the visible part keeps its
    // place, it is not squeezed.
    void DrawFilledSprite(const Sprite& sprite, const Rect& destination, FillMethod method, float amount,
                          Color tint = Color::White());

    // Draws text aligned in `area`, wrapping at the area's width. Draws nothing when no font is
    // available.
    void DrawText(std::string_view text, const Rect& area, const TextStyle& style);

    // Limits drawing to `area` within the current clip until the matching PopClip.
    void PushClip(const Rect& area);
    void PopClip();

    // The pixels drawn so far (RGBA, rows from the top); fails when they cannot be read.
    Result<Texture> ReadPixels() const;

    Fonts& TextFonts() { return *fonts_; }
    // Pictures uploaded to the target and not yet dropped.
    std::size_t UploadedTextureCount() const { return uploads_.size(); }
    // Scaled copies kept for pictures that clips cut (a software target only) and their bytes.
    std::size_t ScaledCopyCount() const { return copies_ ? copies_->Count() : 0; }
    std::size_t ScaledCopyBytes() const { return copies_ ? copies_->Bytes() : 0; }

private:
    struct Upload {
        std::weak_ptr<Texture> owner;
        SDL_Texture* texture = nullptr;
        std::uint64_t version = 0;
        int width = 0;
        int height = 0;
        bool yuv = false;  // uploaded from a video frame's planes
        YuvColors colors = YuvColors::Bt601;
    };

    Renderer(SDL_Renderer* target, SDL_Surface* ownedSurface, std::shared_ptr<Fonts> fonts);

    SDL_Texture* UploadOf(const TexturePtr& texture);
    // Puts the texture's current picture into its upload of the same size and kind.
    static void Update(SDL_Texture* uploaded, const Texture& texture);
    static void UseYuvColors(YuvColors colors);
    void StartFrame();
    void DropFreedUploads();
    void ApplyClip();
    bool ClippedAway() const { return clipEmpty_; }
    // While measuring: folds one draw call into the signature.
    void FoldSprite(int kind, const Sprite& sprite, const Rect& destination, Color tint);
    template <typename T>
    void Fold(const T& value) {
        signature_.Fold(value);
        areaSignature_.Fold(value);
    }
    // While measuring: one draw reaches `drawn` (within the clip), covering it when `opaque`.
    void Reach(const Rect& drawn, bool opaque);
    // The whole pixels inside `area`.
    static Rect PixelsInside(const Rect& area);
    // The pixels an opaque fill or copy of `drawn` gives within the clip, on a software target.
    Rect FilledOnSoftware(const Rect& drawn) const;
    static SDL_Rect SoftwarePixels(const Rect& drawn);
    // Where text whose picture has `size` is put in `area`.
    static Rect PlaceText(PixelSize size, const Rect& area, const TextStyle& style);
    void DrawTurned(SDL_Texture* texture, const Sprite& sprite, const Rect& destination);
    // SDL's software renderer: a picture scaled and cut by the clip is drawn from its copy at
    // the drawn size, so that every piece shows what the whole draw shows.
    void DrawOnSoftware(SDL_Texture* texture, const Sprite& sprite, const Rect& destination, SDL_Color tint,
                        SDL_BlendMode blend);
    void DrawBarOnSoftware(const Sprite& sprite, const Rect& destination, float amount, Color tint);
    // The GL renderers: the part inside the clip is cut from the source.
    void DrawCutToClip(SDL_Texture* texture, const Sprite& sprite, const Rect& destination);

    SDL_Renderer* target_;
    SDL_Surface* ownedSurface_ = nullptr;  // set for a software target, which this renderer owns
    std::shared_ptr<Fonts> fonts_;
    std::unordered_map<const Texture*, Upload> uploads_;
    std::unique_ptr<ScaledCopies> copies_;  // for a software target
    std::vector<Rect> clipStack_;           // each entry already intersected with the one below
    std::optional<SDL_Rect> clipPixels_;    // the clip as the target holds it
    bool clipEmpty_ = false;
    bool measuring_ = false;
    FrameSignature signature_;
    FrameSignature areaSignature_;
    Rect areaBounds_;
    Rect areaOpaque_;
};

}  // namespace kesto::engine
