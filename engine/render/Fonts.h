#pragma once

#include <cstddef>
#include <filesystem>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/media/Texture.h"
#include "engine/render/PixelSize.h"
#include "engine/render/TextStyle.h"

typedef struct _TTF_Font TTF_Font;  // NOLINT(bugprone-reserved-identifier): the font library's own name

namespace kesto::engine {

// The text faces of the UI and the text pictures made with them. Fonts are opened once per
// (weight, pixel size); rendered text is kept in a bounded cache, least recently used first out,
// so that a label drawn every frame is rasterised once. UI thread only.
class Fonts {
public:
    // Font files to use; an empty path means "not available".
    struct FontFiles {
        std::filesystem::path regular;
        std::filesystem::path bold;
    };

    static constexpr std::size_t DEFAULT_TEXT_CACHE_CAPACITY = 256;

    // The system's default sans-serif face (DejaVu Sans and its bold variant on Debian), found
    // through fontconfig.
    explicit Fonts(std::size_t textCacheCapacity = DEFAULT_TEXT_CACHE_CAPACITY);
    // Exactly these files, with no system lookup (bundled fonts, tests).
    Fonts(FontFiles files, std::size_t textCacheCapacity = DEFAULT_TEXT_CACHE_CAPACITY);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Whether any face was found; without one, text measures as absent and draws nothing.
    bool Available() const;

    // The text as a white picture whose alpha is the glyph coverage, to be drawn tinted with the
    // text's colour. Lines break at '\n' and, given a wrap width in pixels, between words to stay
    // within it; each line is aligned by `style.horizontal`. Colour and vertical alignment of
    // the style play no part. Null for empty text or when no font is available. The picture
    // stays valid while the caller holds it, even after the cache has let it go.
    TexturePtr Render(std::string_view text, const TextStyle& style, std::optional<int> wrapWidth);

    // The size Render's picture has; absent for empty text or when no font is available. Text
    // that wraps onto several lines is as wide as the wrap width.
    std::optional<PixelSize> Measure(std::string_view text, const TextStyle& style, std::optional<int> wrapWidth);

    // The width in pixels of one line of text as Render draws it, without rendering it (0 for
    // empty text); absent when no font is available. For laying text out line by line.
    std::optional<int> LineWidth(std::string_view line, const TextStyle& style);
    // The distance in pixels from one line's top to the next one's; absent when no font is
    // available.
    std::optional<int> LineHeight(const TextStyle& style);

    std::size_t CachedTextCount() const { return textCache_.size(); }

    // The file fontconfig chooses for a pattern such as "DejaVu Sans:bold"; absent when none.
    static std::optional<std::filesystem::path> FindSystemFont(const std::string& pattern);

private:
    struct CachedText {
        std::string key;
        TexturePtr picture;
    };

    TTF_Font* FontFor(const TextStyle& style);
    TexturePtr Rasterise(TTF_Font* font, const std::string& text, HorizontalAlign align, std::optional<int> wrapWidth);
    void Remember(std::string key, TexturePtr picture);

    FontFiles files_;
    bool ttfReady_ = false;
    std::size_t capacity_;
    // Null entries remember faces that failed to open, so the failure is logged once.
    std::map<std::pair<FontWeight, int>, TTF_Font*> openFonts_;
    std::list<CachedText> textCache_;  // most recently used first
    std::unordered_map<std::string, std::list<CachedText>::iterator> textIndex_;
};

}  // namespace kesto::engine
