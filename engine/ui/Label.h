#pragma once

#include <string>

#include "engine/render/TextStyle.h"
#include "engine/ui/Graphic.h"

namespace kesto::engine {

enum class TextWrap { Wrap, Overflow };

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

    // A text cursor after the last character (input fields switch it on while focused).
    void SetCaretVisible(bool visible) { caretVisible = visible; }
    bool CaretVisible() const { return caretVisible; }

    void Draw(Renderer& renderer, const Rect& rect, float alpha, Vec2 scale) override;

    // The style the text is drawn with; `scale` multiplies the font size.
    TextStyle Style(float alpha, Vec2 scale = {1, 1}) const;

private:
    void DrawCaret(Renderer& renderer, const Rect& rect, const TextStyle& style);

    bool caretVisible = false;
};

}  // namespace kesto::engine
