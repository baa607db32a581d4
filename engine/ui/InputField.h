#pragma once

#include <optional>
#include <string>

#include "engine/core/Multicast.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"

namespace kesto::engine {

enum class LineType { SingleLine, MultiLine };

// Text input. A tap focuses it; while focused it takes the text typed in each frame and
// Backspace, shows a blinking caret after the last character, and a press elsewhere ends the
// edit. A single-line field drops line breaks and ends the edit on Enter; a multi-line field
// keeps line breaks ("\n", whichever way they were typed) and Enter starts a new line. The text
// shows in `textComponent`; `placeholder`, when set, shows while the text is empty. A multi-line
// field whose label scrolls to its end (TextOverflow::ScrollToEnd) can be scrolled back through
// its earlier lines with the wheel or a drag; typing brings the newest line back.
class InputField : public Selectable {
public:
    Label* textComponent = nullptr;
    Graphic* placeholder = nullptr;
    // Most characters (code points, a line break is one) the text may hold; absent: no limit.
    std::optional<std::size_t> characterLimit;
    LineType lineType = LineType::SingleLine;

    Multicast<const std::string&> onValueChanged;
    Multicast<const std::string&> onEndEdit;

    const std::string& Text() const { return text; }
    void SetText(std::string value, ChangeNotice notice = ChangeNotice::Notify);
    bool IsFocused() const { return focused; }
    // How many more characters the text may take; absent without a limit.
    std::optional<std::size_t> CharactersLeft() const;
    void Focus();

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnPointerClick(const PointerEvent& event) override;
    void OnFocusLost() override;
    WheelHandling Wheels() const override;
    DragHandling Drags() const override;
    void OnScroll(float notches) override;
    void OnBeginDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;

    static constexpr double CARET_BLINK_SECONDS = 0.5;
    static constexpr float LINES_PER_NOTCH = 3;

private:
    void EndEdit();
    void Show();
    void Append(std::string& edited, const std::string& typed) const;
    bool Scrolls() const;
    void ScrollBack(float lines);

    std::string text;
    bool focused = false;
    double focusTime = 0;
    // Parts of a line scrolled by the wheel or a drag, kept for the next turn or movement.
    float scrollCarry = 0;
};

}  // namespace kesto::engine
