#include "engine/render/Fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstring>

#include "engine/core/Log.h"

namespace kesto::engine {

namespace {
constexpr const char* REGULAR_PATTERN = "DejaVu Sans";
constexpr const char* BOLD_PATTERN = "DejaVu Sans:bold";

Fonts::FontFiles FindDefaultFaces() {
    Fonts::FontFiles files;
    files.regular = Fonts::FindSystemFont(REGULAR_PATTERN).value_or(std::filesystem::path());
    files.bold = Fonts::FindSystemFont(BOLD_PATTERN).value_or(std::filesystem::path());
    return files;
}

int WrappedAlignOf(HorizontalAlign align) {
    switch (align) {
        case HorizontalAlign::Center: return TTF_WRAPPED_ALIGN_CENTER;
        case HorizontalAlign::Right: return TTF_WRAPPED_ALIGN_RIGHT;
        case HorizontalAlign::Left: break;
    }
    return TTF_WRAPPED_ALIGN_LEFT;
}

std::string CacheKey(const std::string& text, const TextStyle& style, std::optional<int> wrapWidth) {
    // The text goes last so that no text can make two different keys look alike.
    return std::to_string(static_cast<int>(style.weight)) + '/' + std::to_string(style.pixelSize) + '/' +
           std::to_string(static_cast<int>(style.horizontal)) + '/' + std::to_string(wrapWidth.value_or(0)) + '/' +
           text;
}

// Text from files written elsewhere may break lines with "\r\n" or hold tabs; the font library
// would show the first as two line breaks and the second as a missing-glyph box.
std::string NormalisedText(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            result += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            result += c == '\t' ? ' ' : c;
        }
    }
    return result;
}

// Copies an SDL surface into an RGBA texture, whatever the surface's own format and pitch.
TexturePtr ToTexture(SDL_Surface* surface) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        Log::Error(std::string("Text could not be converted: ") + SDL_GetError());
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(rgba->w, rgba->h);
    const auto* source = static_cast<const std::uint8_t*>(rgba->pixels);
    const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(texture->Pixel(0, y), source + static_cast<std::size_t>(y) * rgba->pitch, rowBytes);
    }
    SDL_FreeSurface(rgba);
    return texture;
}
}  // namespace

Fonts::Fonts(std::size_t textCacheCapacity) : Fonts(FindDefaultFaces(), textCacheCapacity) {}

Fonts::Fonts(FontFiles files, std::size_t textCacheCapacity)
    : files_(std::move(files)), capacity_(textCacheCapacity == 0 ? 1 : textCacheCapacity) {
    if (files_.regular.empty() && files_.bold.empty()) {
        Log::Error("No font found: text will not be drawn");
        return;
    }
    if (TTF_Init() != 0) {
        Log::Error(std::string("Font library failed to start: ") + TTF_GetError());
        return;
    }
    ttfReady_ = true;
}

Fonts::~Fonts() {
    textIndex_.clear();
    textCache_.clear();
    for (auto& [face, font] : openFonts_) {
        if (font) TTF_CloseFont(font);
    }
    if (ttfReady_) TTF_Quit();
}

bool Fonts::Available() const { return ttfReady_; }

std::optional<std::filesystem::path> Fonts::FindSystemFont(const std::string& pattern) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return std::nullopt;
    std::optional<std::filesystem::path> found;
    FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (query) {
        FcConfigSubstitute(config, query, FcMatchPattern);
        FcDefaultSubstitute(query);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, query, &result);
        FcChar8* file = nullptr;
        if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            std::filesystem::path path(reinterpret_cast<const char*>(file));
            std::error_code error;
            if (std::filesystem::is_regular_file(path, error)) found = path;
        }
        if (match) FcPatternDestroy(match);
        FcPatternDestroy(query);
    }
    FcConfigDestroy(config);
    return found;
}

TTF_Font* Fonts::FontFor(const TextStyle& style) {
    if (!ttfReady_ || style.pixelSize <= 0) return nullptr;
    const auto face = std::make_pair(style.weight, style.pixelSize);
    if (auto it = openFonts_.find(face); it != openFonts_.end()) return it->second;

    // A missing bold face is made from the regular one, and the other way round, so that text
    // still shows when only one file exists.
    const bool wantBold = style.weight == FontWeight::Bold;
    const std::filesystem::path& preferred = wantBold ? files_.bold : files_.regular;
    const bool synthesiseBold = wantBold && preferred.empty();
    const std::filesystem::path& file = preferred.empty() ? (wantBold ? files_.regular : files_.bold) : preferred;

    TTF_Font* font = TTF_OpenFont(file.c_str(), style.pixelSize);
    if (!font) {
        Log::Error("Font " + file.string() + " could not be opened at " + std::to_string(style.pixelSize) +
                   " px: " + TTF_GetError());
    } else if (synthesiseBold) {
        TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    }
    openFonts_[face] = font;
    return font;
}

TexturePtr Fonts::Render(std::string_view text, const TextStyle& style, std::optional<int> wrapWidth) {
    if (text.empty()) return nullptr;
    if (wrapWidth && *wrapWidth <= 0) wrapWidth.reset();
    const std::string ownedText = NormalisedText(text);
    std::string key = CacheKey(ownedText, style, wrapWidth);

    if (auto it = textIndex_.find(key); it != textIndex_.end()) {
        textCache_.splice(textCache_.begin(), textCache_, it->second);
        return it->second->picture;
    }
    TTF_Font* font = FontFor(style);
    if (!font) return nullptr;
    // A text that failed to render is remembered as well, so that a label drawn every frame logs
    // its failure once rather than sixty times a second.
    TexturePtr picture = Rasterise(font, ownedText, style.horizontal, wrapWidth);
    Remember(std::move(key), picture);
    return picture;
}

std::optional<PixelSize> Fonts::Measure(std::string_view text, const TextStyle& style, std::optional<int> wrapWidth) {
    // Measuring renders: where lines break is only known after laying the text out, and the
    // picture is usually drawn right after it was measured, so the cache pays for both.
    const TexturePtr picture = Render(text, style, wrapWidth);
    if (!picture) return std::nullopt;
    return PixelSize{picture->width, picture->height};
}

std::optional<int> Fonts::LineWidth(std::string_view line, const TextStyle& style) {
    TTF_Font* font = FontFor(style);
    if (!font) return std::nullopt;
    if (line.empty()) return 0;
    const std::string ownedLine = NormalisedText(line);
    int width = 0;
    if (TTF_SizeUTF8(font, ownedLine.c_str(), &width, nullptr) != 0) return std::nullopt;
    return width;
}

std::optional<int> Fonts::LineHeight(const TextStyle& style) {
    TTF_Font* font = FontFor(style);
    if (!font) return std::nullopt;
    return TTF_FontLineSkip(font);
}

TexturePtr Fonts::Rasterise(TTF_Font* font, const std::string& text, HorizontalAlign align,
                            std::optional<int> wrapWidth) {
    TTF_SetFontWrappedAlign(font, WrappedAlignOf(align));
    const SDL_Color white{255, 255, 255, 255};
    // A wrap length of zero still breaks lines at '\n'.
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(wrapWidth.value_or(0)));
    if (!surface) {
        Log::Error(std::string("Text could not be rendered: ") + TTF_GetError());
        return nullptr;
    }
    TexturePtr picture = ToTexture(surface);
    SDL_FreeSurface(surface);
    return picture;
}

void Fonts::Remember(std::string key, TexturePtr picture) {
    textCache_.push_front(CachedText{key, std::move(picture)});
    textIndex_[std::move(key)] = textCache_.begin();
    while (textCache_.size() > capacity_) {
        textIndex_.erase(textCache_.back().key);
        textCache_.pop_back();
    }
}

}  // namespace kesto::engine
