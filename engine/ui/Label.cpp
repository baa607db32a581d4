#include "engine/ui/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/ui/TextLines.h"

namespace kesto::engine {

namespace {
// Text that must not wrap gets an area far wider than any screen, placed so that its alignment
// inside the label's rectangle is kept.
constexpr float OVERFLOW_SPAN = 100000;
constexpr float CARET_WIDTH = 2;

Rect TextArea(const Rect& rect, TextWrap wrap, HorizontalAlign align) {
    if (wrap == TextWrap::Wrap) return rect;
    switch (align) {
        case HorizontalAlign::Left: return {rect.x, rect.y, OVERFLOW_SPAN, rect.height};
        case HorizontalAlign::Center:
            return {rect.x + rect.width / 2 - OVERFLOW_SPAN / 2, rect.y, OVERFLOW_SPAN, rect.height};
        case HorizontalAlign::Right: return {rect.Right() - OVERFLOW_SPAN, rect.y, OVERFLOW_SPAN, rect.height};
    }
    return rect;
}

// Text keeps its proportions: a rectangle squeezed on one axis shrinks the font by the smaller
// factor, so the text still fits where it did.
int ScaledFontSize(int fontSize, Vec2 scale) {
    const float factor = std::min(std::abs(scale.x), std::abs(scale.y));
    return static_cast<int>(std::lround(static_cast<float>(fontSize) * factor));
}
}  // namespace

TextStyle Label::Style(float alpha, Vec2 scale) const {
    TextStyle style;
    style.pixelSize = ScaledFontSize(fontSize, scale);
    style.weight = weight;
    style.color = DrawColor(alpha);
    style.horizontal = horizontal;
    style.vertical = vertical;
    return style;
}

void Label::Draw(Renderer& renderer, const Rect& rect, float alpha, Vec2 scale) {
    const TextStyle style = Style(alpha, scale);
    // A parent scaled to nothing (a closed panel, an item before it pops in) hides its text, and
    // wrapped text with no width has nowhere to go.
    if (style.pixelSize < 1) return;
    if (wrap == TextWrap::Wrap && !(rect.width >= 1)) return;
    if (overflow == TextOverflow::ScrollToEnd) return DrawScrolledToEnd(renderer, rect, style);
    renderer.DrawText(text, TextArea(rect, wrap, horizontal), style);
    if (caretVisible) DrawCaret(renderer, rect, style);
}

void Label::DrawCaret(Renderer& renderer, const Rect& rect, const TextStyle& style) {
    const Rect area = TextArea(rect, wrap, horizontal);
    const auto measured = renderer.TextFonts().Measure(text, style, static_cast<int>(area.width));
    const float width = measured ? static_cast<float>(measured->width) : 0;
    const float height = measured ? static_cast<float>(measured->height) : static_cast<float>(style.pixelSize);
    float x = rect.x + width;
    if (horizontal == HorizontalAlign::Center) x = rect.x + (rect.width + width) / 2;
    if (horizontal == HorizontalAlign::Right) x = rect.Right();
    float y = rect.y;
    if (vertical == VerticalAlign::Middle) y += (rect.height - height) / 2;
    if (vertical == VerticalAlign::Bottom) y += rect.height - height;
    renderer.FillRect({x + 1, y, CARET_WIDTH, height}, style.color);
}

// Lines are laid out here rather than by the font library, so that the lines shown, and the
// caret after the last character, are known. Each line is drawn on its own, one line height
// below the one before.
void Label::DrawScrolledToEnd(Renderer& renderer, const Rect& rect, TextStyle style) {
    Fonts& fonts = renderer.TextFonts();
    const auto lineHeight = fonts.LineHeight(style);
    if (!lineHeight || *lineHeight < 1) return;
    const auto widthOf = [&](std::string_view line) {
        return static_cast<float>(fonts.LineWidth(line, style).value_or(0));
    };
    const float height = static_cast<float>(*lineHeight);
    if (text != laidOutText) linesBack = 0;
    laidOutText = text;
    scrolled.lines = TextLines::Wrap(text, rect.width, widthOf);
    scrolled.lineHeight = height;
    // At least the caret's line shows, even in a box lower than one line.
    const auto fitting = static_cast<std::size_t>(std::max(1.0f, std::floor(rect.height / height)));
    scrolled.shown = std::min(fitting, scrolled.lines.size());
    const std::size_t hidden = scrolled.lines.size() - scrolled.shown;
    linesBack = std::min(linesBack, hidden);
    scrolled.first = hidden - linesBack;

    style.vertical = VerticalAlign::Top;
    for (std::size_t i = 0; i < scrolled.shown; ++i) {
        const Rect lineRect{rect.x, rect.y + static_cast<float>(i) * height, rect.width, height};
        renderer.DrawText(scrolled.lines[scrolled.first + i], TextArea(lineRect, TextWrap::Overflow, horizontal),
                          style);
    }
    scrolled.caret.reset();
    if (linesBack > 0) return;
    const std::string& last = scrolled.lines.back();
    const float lastWidth = widthOf(last);
    float x = rect.x + lastWidth;
    if (horizontal == HorizontalAlign::Center) x = rect.x + (rect.width + lastWidth) / 2;
    if (horizontal == HorizontalAlign::Right) x = rect.Right();
    // Spaces typed at the end of a full line would carry the caret out of the box.
    x = std::min(x, rect.Right() - CARET_WIDTH - 1);
    scrolled.caret = Rect{x + 1, rect.y + static_cast<float>(scrolled.shown - 1) * height, CARET_WIDTH, height};
    if (caretVisible) renderer.FillRect(*scrolled.caret, style.color);
}

void Label::ScrollBack(int lines) {
    const std::size_t hidden = scrolled.lines.size() - scrolled.shown;
    const auto back = static_cast<long>(linesBack) + lines;
    linesBack = static_cast<std::size_t>(std::clamp(back, 0L, static_cast<long>(hidden)));
}

}  // namespace kesto::engine
