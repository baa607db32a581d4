#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/TextStyle.h"
#include "engine/ui/Graphic.h"

namespace kesto::engine {

enum class TextWrap { Wrap, Overflow };
// What wrapped text taller than its rectangle does: spill over it, or keep its last lines in it
// (a text box being typed into: the newest line stays in view, the first ones scroll out).
enum class TextOverflow { Spill, ScrollToEnd };

// Text in the object's rectangle, in the label's colour (black unless set).
class Label : public Graphic {
public:
    Label() { color = Color::Black(); }
    explicit Label(std::string initial, int size = 24) : text(std::move(initial)), fontSize(size) {
        color = Color::Black();
    }

    std::string text;
    int fontSize = 24;
    FontWeight weight = FontWeight::Regular;
    HorizontalAlign horizontal = HorizontalAlign::Center;
    VerticalAlign vertical = VerticalAlign::Middle;
    TextWrap wrap = TextWrap::Wrap;
    // With ScrollToEnd the text wraps, starts at the top and shows whole lines only.
    TextOverflow overflow = TextOverflow::Spill;

    // Where the last ScrollToEnd draw put the text: every line, the first one shown, how many
    // are shown, the line height and the caret's rectangle (after the last character; absent
    // while its line is scrolled out of view), in window pixels.
    struct ScrolledLines {
        std::vector<std::string> lines;
        std::size_t first = 0;
        std::size_t shown = 0;
        float lineHeight = 0;
        std::optional<Rect> caret;
    };
    const ScrolledLines& LastScrolledLines() const { return scrolled; }
    // With ScrollToEnd: moves the view `lines` further back from the end (negative: towards the
    // end), within the lines the last draw had hidden above. A change of the text brings the end
    // back into view.
    void ScrollBack(int lines);
    std::size_t LinesBack() const { return linesBack; }

    // A text cursor after the last character (input fields switch it on while focused).
    void SetCaretVisible(bool visible) { caretVisible = visible; }
    bool CaretVisible() const { return caretVisible; }

    void Draw(Renderer& renderer, const Rect& rect, float alpha, Vec2 scale) override;

    // The style the text is drawn with; `scale` multiplies the font size.
    TextStyle Style(float alpha, Vec2 scale = {1, 1}) const;

private:
    void DrawCaret(Renderer& renderer, const Rect& rect, const TextStyle& style);
    void DrawScrolledToEnd(Renderer& renderer, const Rect& rect, TextStyle style);

    bool caretVisible = false;
    ScrolledLines scrolled;
    std::string laidOutText;
    std::size_t linesBack = 0;
};

}  // namespace kesto::engine
