#include "engine/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

#include "engine/core/Log.h"

namespace kesto::engine {

namespace {
// A point in the unit square of a sprite: (0, 0) its top left, (1, 1) its bottom right.
struct UnitPoint {
    float u = 0.0f, v = 0.0f;
};

SDL_Color ToSdl(Color color) {
    return {Color::ToByte(color.r), Color::ToByte(color.g), Color::ToByte(color.b), Color::ToByte(color.a)};
}

// Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3. The argument must be finite,
// because lround has no defined result for NaN or infinity.
int ToPixel(float coordinate) { return static_cast<int>(std::lround(coordinate)); }

bool IsFinite(const Rect& rect) {
    return std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) && std::isfinite(rect.height);
}

// Where a ray from the centre at `turn` (0..1 of a full turn clockwise from straight up) meets
// the square's edge. The angle is taken in the unit square, so that a quarter turn is exactly
// one quadrant of any image, whatever its aspect.
UnitPoint EdgePointAt(float turn) {
    const double angle = turn * 2.0 * std::numbers::pi;
    const double dx = std::sin(angle);
    const double dy = -std::cos(angle);
    // Stretches the direction until its longer component is 0.5, which is the edge. A turn of 0.25
    // gives direction (1, 0), reach 0.5 and the point (1, 0.5). The divisor is at least about
    // 0.707, so it can't be zero.
    const double reach = 0.5 / std::max(std::abs(dx), std::abs(dy));
    return {static_cast<float>(0.5 + reach * dx), static_cast<float>(0.5 + reach * dy)};
}

// The outline of the visible part, as a fan: the first point is shared by every triangle.
std::vector<UnitPoint> FilledOutline(FillMethod method, float amount) {
    if (method == FillMethod::Horizontal) {
        return {{0.0f, 0.0f}, {amount, 0.0f}, {amount, 1.0f}, {0.0f, 1.0f}};
    }
    // The corners, clockwise from the top right, each at the turn where the edge bends.
    static constexpr struct {
        float turn;
        UnitPoint point;
    } CORNERS[] = {{0.125f, {1.0f, 0.0f}}, {0.375f, {1.0f, 1.0f}}, {0.625f, {0.0f, 1.0f}}, {0.875f, {0.0f, 0.0f}}};
    std::vector<UnitPoint> outline{{0.5f, 0.5f}, {0.5f, 0.0f}};
    for (const auto& corner : CORNERS) {
        if (corner.turn < amount) outline.push_back(corner.point);
    }
    outline.push_back(EdgePointAt(amount));
    return outline;
}
}  // namespace

Renderer::Renderer(SDL_Renderer* target, std::shared_ptr<Fonts> fonts) : Renderer(target, nullptr, std::move(fonts)) {}

Renderer::Renderer(SDL_Renderer* target, SDL_Surface* ownedSurface, std::shared_ptr<Fonts> fonts)
    : target_(target), ownedSurface_(ownedSurface), fonts_(fonts ? std::move(fonts) : std::make_shared<Fonts>()) {
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
    if (KeepsFrame()) copies_ = std::make_unique<ScaledCopies>(target_);
}

std::unique_ptr<Renderer> Renderer::CreateSoftware(PixelSize size, std::shared_ptr<Fonts> fonts) {
    if (size.width <= 0 || size.height <= 0) {
        Log::Error("Software renderer needs a positive size, got " + std::to_string(size.width) + "x" +
                   std::to_string(size.height));
        return nullptr;
    }
    // A surface and a software renderer are plain memory: no display and no video subsystem.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Error(std::string("Software render surface could not be made: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* target = SDL_CreateSoftwareRenderer(surface);
    if (!target) {
        Log::Error(std::string("Software renderer could not be made: ") + SDL_GetError());
        // No Renderer exists yet to own the surface, so it has to be freed here.
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<Renderer>(new Renderer(target, surface, std::move(fonts)));
}

Renderer::~Renderer() {
    copies_.reset();
    for (auto& [identity, upload] : uploads_) SDL_DestroyTexture(upload.texture);
    if (ownedSurface_) {
        SDL_DestroyRenderer(target_);
        SDL_FreeSurface(ownedSurface_);
    }
}

PixelSize Renderer::OutputSize() const {
    PixelSize size;
    // A failed query gives a zero size, which ReadPixels turns into its own failure.
    if (SDL_GetRendererOutputSize(target_, &size.width, &size.height) != 0) return {};
    return size;
}

void Renderer::BeginFrame(Color clear) {
    StartFrame();
    const SDL_Color c = ToSdl(clear);
    SDL_SetRenderDrawColor(target_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(target_);
}

void Renderer::BeginFrame() { StartFrame(); }

void Renderer::StartFrame() {
    DropFreedUploads();
    if (copies_) copies_->BeginFrame();
    if (!clipStack_.empty()) {
        Log::Error("Renderer: " + std::to_string(clipStack_.size()) + " clip(s) left pushed at the end of a frame");
        clipStack_.clear();
    }
    ApplyClip();
}

bool Renderer::KeepsFrame() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(target_, &info) == 0 && std::string_view(info.name) == "software";
}

void Renderer::EndFrame() { SDL_RenderPresent(target_); }

void Renderer::BeginMeasure() {
    measuring_ = true;
    signature_ = FrameSignature();
    signature_.Fold(OutputSize());
    TakeMeasuredArea();
}

MeasuredArea Renderer::TakeMeasuredArea() {
    MeasuredArea area{areaSignature_.Value(), areaBounds_, areaOpaque_};
    areaSignature_ = FrameSignature();
    areaBounds_ = {};
    areaOpaque_ = {};
    return area;
}

void Renderer::Reach(const Rect& drawn, bool opaque) {
    const Rect shown = clipStack_.empty() ? drawn : drawn.Intersect(clipStack_.back());
    if (shown.Empty()) return;
    // A scaled picture's filtering and SDL's rounding of a fractional place may touch the pixel
    // beside it, so the reach grows by one; what is covered is the pixels the target fills
    // wholly (on a GL target, those wholly inside).
    const float left = std::floor(shown.x) - 1;
    const float top = std::floor(shown.y) - 1;
    areaBounds_ =
        areaBounds_.Union({left, top, std::ceil(shown.Right()) + 1 - left, std::ceil(shown.Bottom()) + 1 - top});
    if (!opaque) return;
    const Rect inner = copies_ ? FilledOnSoftware(drawn) : PixelsInside(shown);
    if (inner.Area() > areaOpaque_.Area()) areaOpaque_ = inner;
}

Rect Renderer::PixelsInside(const Rect& area) {
    const float left = std::ceil(area.x);
    const float top = std::ceil(area.y);
    return {left, top, std::max(0.0f, std::floor(area.Right()) - left),
            std::max(0.0f, std::floor(area.Bottom()) - top)};
}

// SDL's software renderer puts a fill or a copy at its truncated place and size, which may
// reach a pixel less far than the rectangle's whole pixels, and fills every one of those.
Rect Renderer::FilledOnSoftware(const Rect& drawn) const {
    const SDL_Rect filled = SoftwarePixels(drawn);
    SDL_Rect inside = filled;
    if (clipPixels_ && !SDL_IntersectRect(&filled, &*clipPixels_, &inside)) return {};
    return {static_cast<float>(inside.x), static_cast<float>(inside.y), static_cast<float>(inside.w),
            static_cast<float>(inside.h)};
}

SDL_Rect Renderer::SoftwarePixels(const Rect& drawn) {
    return {static_cast<int>(drawn.x), static_cast<int>(drawn.y), static_cast<int>(drawn.width),
            static_cast<int>(drawn.height)};
}

std::uint64_t Renderer::EndMeasure() {
    measuring_ = false;
    // Clips left over from measuring are dropped here, so that they don't count as leftovers of
    // the frame that follows.
    if (!clipStack_.empty()) {
        Log::Error("Renderer: " + std::to_string(clipStack_.size()) + " clip(s) left pushed at the end of a measure");
        clipStack_.clear();
    }
    return signature_.Value();
}

void Renderer::FoldSprite(int kind, const Sprite& sprite, const Rect& destination, Color tint) {
    Fold(kind);
    Fold(sprite.texture.get());
    Fold(sprite.texture ? sprite.texture->version : 0);
    Fold(std::array{sprite.x, sprite.y, sprite.width, sprite.height});
    Fold(destination);
    Fold(tint);
}

void Renderer::FillRect(const Rect& area, Color color) {
    if (ClippedAway() || area.Empty() || !IsFinite(area) || !(color.a > 0.0f)) return;
    if (measuring_) {
        Fold(0);
        Fold(area);
        Fold(color);
        return Reach(area, Color::ToByte(color.a) == 255);
    }
    const SDL_Color c = ToSdl(color);
    SDL_SetRenderDrawColor(target_, c.r, c.g, c.b, c.a);
    // An opaque colour replaces what is there: the same pixels without reading them.
    SDL_SetRenderDrawBlendMode(target_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const SDL_FRect rect{area.x, area.y, area.width, area.height};
    SDL_RenderFillRectF(target_, &rect);
}

void Renderer::DrawSprite(const Sprite& sprite, const Rect& destination, Color tint) {
    if (ClippedAway() || !sprite.Valid() || destination.Empty() || !IsFinite(destination) || !(tint.a > 0.0f)) return;
    if (measuring_) {
        FoldSprite(1, sprite, destination, tint);
        // A video's picture is drawn opaque (below); a turned one is left out for simplicity.
        const bool opaque =
            sprite.texture->video && Color::ToByte(tint.a) == 255 && sprite.texture->orientation.IsUpright();
        return Reach(destination, opaque);
    }
    SDL_Texture* texture = UploadOf(sprite.texture);
    if (!texture) return;
    const SDL_Color c = ToSdl(tint);
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    // A video's picture has no alpha of its own: drawn opaque, nothing below it is read.
    const bool opaque = sprite.texture->video && c.a == 255;
    const SDL_BlendMode blend = opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    SDL_SetTextureBlendMode(texture, blend);
    if (!sprite.texture->orientation.IsUpright()) return DrawTurned(texture, sprite, destination);
    if (copies_) return DrawOnSoftware(texture, sprite, destination, c, blend);
    DrawCutToClip(texture, sprite, destination);
}

// SDL's software renderer puts a copy at the whole pixels its position and size truncate to,
// and scales the source into a buffer of that size before blending it in, clipped one to one.
// Only a scaled draw that the clip cuts goes wrong there (SDL then cuts the source itself, at
// rounded texels), so that one is drawn from the same scaling kept as a copy.
void Renderer::DrawOnSoftware(SDL_Texture* texture, const Sprite& sprite, const Rect& destination, SDL_Color tint,
                              SDL_BlendMode blend) {
    const SDL_Rect drawn = SoftwarePixels(destination);
    if (drawn.w <= 0 || drawn.h <= 0) return;
    SDL_Rect inside = drawn;
    if (clipPixels_ && !SDL_IntersectRect(&drawn, &*clipPixels_, &inside)) return;
    const bool scaled = drawn.w != sprite.width || drawn.h != sprite.height;
    const bool cut = !SDL_RectEquals(&inside, &drawn);
    const ScaledCopies::Source part{sprite.x, sprite.y, sprite.width, sprite.height};
    SDL_Texture* copy = nullptr;
    if (scaled) {
        copy = cut ? copies_->CopyOf(sprite.texture, texture, part, drawn.w, drawn.h)
                   : copies_->Find(sprite.texture, part, drawn.w, drawn.h);
    }
    if (copy) {
        // The copy is blended as the picture would be.
        SDL_SetTextureColorMod(copy, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(copy, tint.a);
        SDL_SetTextureBlendMode(copy, blend);
        SDL_RenderCopy(target_, copy, nullptr, &drawn);
        return;
    }
    const SDL_Rect source{sprite.x, sprite.y, sprite.width, sprite.height};
    const SDL_FRect target{destination.x, destination.y, destination.width, destination.height};
    SDL_RenderCopyF(target_, texture, &source, &target);
}

// The GL renderers draw the part of the source that falls inside the clip, its edges rounded to
// whole texels.
void Renderer::DrawCutToClip(SDL_Texture* texture, const Sprite& sprite, const Rect& destination) {
    Rect shown = destination;
    if (!clipStack_.empty()) {
        shown = destination.Intersect(clipStack_.back());
        if (shown.Empty()) return;
    }
    const float scaleX = static_cast<float>(sprite.width) / destination.width;
    const float scaleY = static_cast<float>(sprite.height) / destination.height;
    const int left = sprite.x + static_cast<int>(std::lround((shown.x - destination.x) * scaleX));
    const int top = sprite.y + static_cast<int>(std::lround((shown.y - destination.y) * scaleY));
    const int right = sprite.x + static_cast<int>(std::lround((shown.Right() - destination.x) * scaleX));
    const int bottom = sprite.y + static_cast<int>(std::lround((shown.Bottom() - destination.y) * scaleY));
    if (right <= left || bottom <= top) return;
    const SDL_Rect source{left, top, right - left, bottom - top};
    const SDL_FRect target{shown.x, shown.y, shown.width, shown.height};
    SDL_RenderCopyF(target_, texture, &source, &target);
}

// A picture stored turned (a phone's video) is drawn turned into `destination`, which has the
// shape it is seen in: SDL mirrors, then turns clockwise about the centre, so the rectangle
// handed to it is the stored picture's shape around the same centre.
void Renderer::DrawTurned(SDL_Texture* texture, const Sprite& sprite, const Rect& destination) {
    const VideoOrientation orientation = sprite.texture->orientation;
    const bool swaps = orientation.SwapsSides();
    const float width = swaps ? destination.height : destination.width;
    const float height = swaps ? destination.width : destination.height;
    const SDL_FRect target{destination.x + (destination.width - width) / 2,
                           destination.y + (destination.height - height) / 2, width, height};
    const SDL_Rect source{sprite.x, sprite.y, sprite.width, sprite.height};
    // The target's clip stays as it is: the turned picture is scaled and turned whole into a
    // buffer and blended in one to one, so every piece a clip leaves is the whole draw's.
    SDL_RenderCopyExF(target_, texture, &source, &target, 90.0 * orientation.quarterTurns, nullptr,
                      orientation.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

void Renderer::DrawTexture(const TexturePtr& texture, const Rect& destination, Color tint) {
    DrawSprite(Sprite::Whole(texture), destination, tint);
}

void Renderer::DrawFilledSprite(const Sprite& sprite, const Rect& destination, FillMethod method, float amount,
                                Color tint) {
    if (!(amount > 0.0f)) return;  // also catches NaN
    amount = std::min(amount, 1.0f);
    if (ClippedAway() || !sprite.Valid() || destination.Empty() || !IsFinite(destination) || !(tint.a > 0.0f)) return;
    if (!measuring_ && copies_ && method == FillMethod::Horizontal)
        return DrawBarOnSoftware(sprite, destination, amount, tint);
    if (measuring_) {
        Fold(method);
        Fold(amount);
        FoldSprite(2, sprite, destination, tint);
        return Reach(destination, false);
    }
    SDL_Texture* texture = UploadOf(sprite.texture);
    if (!texture) return;
    // Geometry carries its tint in the vertices; a colour mod left from an earlier draw must not
    // darken it a second time.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);

    const float textureWidth = static_cast<float>(sprite.texture->width);
    const float textureHeight = static_cast<float>(sprite.texture->height);
    const SDL_Color color = ToSdl(tint);
    auto vertexAt = [&](UnitPoint p) {
        SDL_Vertex vertex;
        vertex.position = {destination.x + p.u * destination.width, destination.y + p.v * destination.height};
        vertex.color = color;
        vertex.tex_coord = {(static_cast<float>(sprite.x) + p.u * static_cast<float>(sprite.width)) / textureWidth,
                            (static_cast<float>(sprite.y) + p.v * static_cast<float>(sprite.height)) / textureHeight};
        return vertex;
    };

    const std::vector<UnitPoint> outline = FilledOutline(method, amount);
    std::vector<SDL_Vertex> triangles;
    triangles.reserve((outline.size() - 2) * 3);
    for (std::size_t i = 1; i + 1 < outline.size(); ++i) {
        triangles.push_back(vertexAt(outline[0]));
        triangles.push_back(vertexAt(outline[i]));
        triangles.push_back(vertexAt(outline[i + 1]));
    }
    if (SDL_RenderGeometry(target_, texture, triangles.data(), static_cast<int>(triangles.size()), nullptr, 0) != 0) {
        Log::Error(std::string("Renderer: filled image could not be drawn: ") + SDL_GetError());
    }
}

// SDL's software renderer draws a rectangle of geometry as a scaled copy, which a clip would cut
// at rounded texels; the bar is the left part of the picture drawn as one.
void Renderer::DrawBarOnSoftware(const Sprite& sprite, const Rect& destination, float amount, Color tint) {
    Sprite part = sprite;
    part.width = std::max(1, static_cast<int>(std::lround(static_cast<float>(sprite.width) * amount)));
    DrawSprite(part, {destination.x, destination.y, destination.width * amount, destination.height}, tint);
}

void Renderer::DrawText(std::string_view text, const Rect& area, const TextStyle& style) {
    if (ClippedAway() || text.empty() || !IsFinite(area) || !(style.color.a > 0.0f)) return;
    const std::optional<int> wrapWidth =
        area.width >= 1.0f ? std::optional<int>(static_cast<int>(area.width)) : std::nullopt;
    if (measuring_) {
        Fold(3);
        Fold(text);
        Fold(area);
        Fold(style);
        // Text may reach past its area; where it lands is known from its laid-out size, which
        // the font cache keeps for the draw that follows.
        if (const auto size = fonts_->Measure(text, style, wrapWidth)) Reach(PlaceText(*size, area, style), false);
        return;
    }
    const TexturePtr picture = fonts_->Render(text, style, wrapWidth);
    if (!picture) return;
    DrawTexture(picture, PlaceText({picture->width, picture->height}, area, style), style.color);
}

Rect Renderer::PlaceText(PixelSize size, const Rect& area, const TextStyle& style) {
    const float spareWidth = area.width - static_cast<float>(size.width);
    const float spareHeight = area.height - static_cast<float>(size.height);
    float x = area.x;
    if (style.horizontal == HorizontalAlign::Center) x += spareWidth / 2.0f;
    if (style.horizontal == HorizontalAlign::Right) x += spareWidth;
    float y = area.y;
    if (style.vertical == VerticalAlign::Middle) y += spareHeight / 2.0f;
    if (style.vertical == VerticalAlign::Bottom) y += spareHeight;
    // Glyphs are drawn one to one on whole pixels: anything else would blur them.
    return {static_cast<float>(ToPixel(x)), static_cast<float>(ToPixel(y)), static_cast<float>(size.width),
            static_cast<float>(size.height)};
}

void Renderer::PushClip(const Rect& area) {
    // Each entry holds the full intersection, so a pop only has to return to the entry below.
    // Pushing (0, 0, 100, 100) and then (50, 50, 100, 100) stores (50, 50, 50, 50).
    const Rect clip = clipStack_.empty() ? area : clipStack_.back().Intersect(area);
    clipStack_.push_back(clip);
    ApplyClip();
}

void Renderer::PopClip() {
    if (clipStack_.empty()) {
        Log::Error("Renderer: PopClip without a matching PushClip");
        return;
    }
    clipStack_.pop_back();
    ApplyClip();
}

void Renderer::ApplyClip() {
    clipEmpty_ = false;
    if (measuring_) {
        Fold(4);
        Fold(clipStack_.empty() ? Rect{} : clipStack_.back());
    }
    if (clipStack_.empty()) {
        clipPixels_.reset();
        if (!measuring_) SDL_RenderSetClipRect(target_, nullptr);
        return;
    }
    const Rect& clip = clipStack_.back();
    const int left = IsFinite(clip) ? ToPixel(clip.x) : 0;
    const int top = IsFinite(clip) ? ToPixel(clip.y) : 0;
    const int right = IsFinite(clip) ? ToPixel(clip.Right()) : 0;
    const int bottom = IsFinite(clip) ? ToPixel(clip.Bottom()) : 0;
    // SDL reads an empty clip rectangle as "no clipping at all", so an empty clip is kept here
    // and every draw is skipped while it holds.
    if (right <= left || bottom <= top) {
        clipEmpty_ = true;
        return;
    }
    clipPixels_ = SDL_Rect{left, top, right - left, bottom - top};
    if (!measuring_) SDL_RenderSetClipRect(target_, &*clipPixels_);
}

Result<Texture> Renderer::ReadPixels() const {
    const PixelSize size = OutputSize();
    if (size.width <= 0 || size.height <= 0) return Failure{"Renderer: there is no frame to read back"};
    Texture frame(size.width, size.height);
    // Rows are packed without padding, four bytes per pixel, so the pitch is the width times 4.
    if (SDL_RenderReadPixels(target_, nullptr, SDL_PIXELFORMAT_RGBA32, frame.pixels.data(), size.width * 4) != 0) {
        return Failure{std::string("Renderer: frame could not be read back: ") + SDL_GetError()};
    }
    return frame;
}

SDL_Texture* Renderer::UploadOf(const TexturePtr& texture) {
    if (!texture || texture->Empty()) return nullptr;
    const bool yuv = texture->video != nullptr;
    // Plain pictures get a fixed value, so the comparison of colours further down never makes them
    // look changed.
    const YuvColors colors = yuv ? texture->video->Colors() : YuvColors::Bt601;
    // SDL's conversion standard for YUV is one setting for all textures: a GL target picks its
    // shader by it when the texture is made, SDL's own conversion applies it when the planes are
    // put in.
    if (yuv) UseYuvColors(colors);
    // SDL reads the full width x height x 4 bytes whatever the vector holds, so a short buffer
    // must be stopped here. A 100x50 picture needs 20000 bytes.
    if (!yuv && texture->pixels.size() < static_cast<std::size_t>(texture->width) * texture->height * 4) {
        Log::Error("Renderer: texture of " + std::to_string(texture->width) + "x" + std::to_string(texture->height) +
                   " holds only " + std::to_string(texture->pixels.size()) + " bytes; not drawn");
        return nullptr;
    }

    auto found = uploads_.find(texture.get());
    // A freed texture's address can be reused by a new one before the next sweep.
    if (found != uploads_.end() && found->second.owner.expired()) {
        SDL_DestroyTexture(found->second.texture);
        uploads_.erase(found);
        found = uploads_.end();
    }
    if (found != uploads_.end()) {
        Upload& upload = found->second;
        if (upload.version == texture->version) return upload.texture;
        // An SDL texture keeps the size and format it was made with. New content of the same
        // shape, such as the next video frame, is refilled in place; anything else is destroyed
        // and made anew.
        if (upload.width == texture->width && upload.height == texture->height && upload.yuv == yuv &&
            upload.colors == colors) {
            Update(upload.texture, *texture);
            upload.version = texture->version;
            return upload.texture;
        }
        SDL_DestroyTexture(upload.texture);
        uploads_.erase(found);
    }

    SDL_Texture* uploaded = SDL_CreateTexture(target_, yuv ? SDL_PIXELFORMAT_IYUV : SDL_PIXELFORMAT_RGBA32,
                                              SDL_TEXTUREACCESS_STATIC, texture->width, texture->height);
    if (!uploaded) {
        Log::Error(std::string("Renderer: texture could not be uploaded: ") + SDL_GetError());
        return nullptr;
    }
    Update(uploaded, *texture);
    SDL_SetTextureBlendMode(uploaded, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(uploaded, SDL_ScaleModeLinear);
    // The entry only observes its texture, so the cache doesn't keep pictures alive; once the
    // owner has expired, DropFreedUploads or the next lookup at that address destroys the upload.
    uploads_[texture.get()] = Upload{texture, uploaded, texture->version, texture->width, texture->height, yuv, colors};
    return uploaded;
}

void Renderer::Update(SDL_Texture* uploaded, const Texture& texture) {
    if (!texture.video) {
        SDL_UpdateTexture(uploaded, nullptr, texture.pixels.data(), texture.width * 4);
        return;
    }
    const VideoFrame& frame = *texture.video;
    // Each plane brings its own pitch, as its rows may be longer than the visible width.
    SDL_UpdateYUVTexture(uploaded, nullptr, frame.Y().data, frame.Y().pitch, frame.U().data, frame.U().pitch,
                         frame.V().data, frame.V().pitch);
}

void Renderer::UseYuvColors(YuvColors colors) {
    switch (colors) {
        case YuvColors::Bt601: SDL_SetYUVConversionMode(SDL_YUV_CONVERSION_BT601); break;
        case YuvColors::Bt709: SDL_SetYUVConversionMode(SDL_YUV_CONVERSION_BT709); break;
        // JPEG is SDL's name for BT.601 with full-range values.
        case YuvColors::Bt601FullRange: SDL_SetYUVConversionMode(SDL_YUV_CONVERSION_JPEG); break;
    }
}

void Renderer::DropFreedUploads() {
    std::erase_if(uploads_, [](auto& entry) {
        if (!entry.second.owner.expired()) return false;
        // The entry holds a bare SDL pointer, so the texture must be destroyed before the entry is
        // erased. BeginFrame runs this sweep, so uploads freed during a frame stay until the next
        // one.
        SDL_DestroyTexture(entry.second.texture);
        return true;
    });
}

}  // namespace kesto::engine
