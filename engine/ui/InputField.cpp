/*
 * Edits a UTF-8 string while the field holds the keyboard focus and mirrors it into the label and
 * placeholder. Update builds the edited text on a copy and hands it to SetText, which refreshes
 * the label and notifies listeners only on a real change. EventSystem decides who has the focus;
 * the field keeps its own flag, set in Focus and cleared in EndEdit, so each edit ends once.
 */
#include "engine/ui/InputField.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/platform/Input.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"

namespace kesto::engine {

namespace {
// In UTF-8 the bytes after the first of a character have the form 10xxxxxx.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t CodePoints(const std::string& text) {
    std::size_t count = 0;
    for (char c : text) count += IsContinuationByte(c) ? 0 : 1;
    return count;
}

std::vector<std::string> CodePointsOf(const std::string& text) {
    std::vector<std::string> characters;
    for (char c : text) {
        // The bytes C3 A9 become one entry. A continuation byte at the very start has nothing to
        // join and gets its own.
        if (IsContinuationByte(c) && !characters.empty()) characters.back() += c;
        else characters.emplace_back(1, c);
    }
    return characters;
}

void EraseLastCodePoint(std::string& text) {
    while (!text.empty() && IsContinuationByte(text.back())) text.pop_back();
    // Now the lead byte goes: for E2 82 AC the loop took two bytes and this takes the third.
    if (!text.empty()) text.pop_back();
}

// The cast matters where char is signed: bytes from 0x80 up would be negative and non-ASCII text
// would be dropped.
bool IsPrintable(char c) { return static_cast<unsigned char>(c) >= 0x20 && c != 0x7F; }

// Control characters are dropped; a multi-line field keeps line breaks, each as one "\n".
std::string Kept(const std::string& typed, LineType lineType) {
    std::string kept;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const char c = typed[i];
        if (IsPrintable(c)) {
            kept += c;
        } else if (lineType == LineType::MultiLine && (c == '\n' || c == '\r')) {
            // Skips the second half of a pair, so "a\r\nb" gives "a\nb" and not two breaks.
            if (c == '\r' && i + 1 < typed.size() && typed[i + 1] == '\n') ++i;
            kept += '\n';
        }
    }
    return kept;
}
}  // namespace

void InputField::Awake() {
    Selectable::Awake();
    Show();
}

void InputField::SetText(std::string value, ChangeNotice notice) {
    if (value == text) return;
    text = std::move(value);
    Show();
    if (notice == ChangeNotice::Notify) onValueChanged.Invoke(text);
}

void InputField::Focus() {
    if (!Responds()) return;
    // The previous field ends its edit inside this call, before this one marks itself focused.
    EventSystem::SetFocus(this);
    focused = true;
    focusTime = Time::RealTimeSinceStart();
}

void InputField::OnPointerClick(const PointerEvent&) {
    // Without the test, a click during an edit would restart the caret's blink.
    if (!focused) Focus();
}

void InputField::OnFocusLost() { EndEdit(); }

bool InputField::Scrolls() const {
    return lineType == LineType::MultiLine && textComponent && textComponent->overflow == TextOverflow::ScrollToEnd;
}

WheelHandling InputField::Wheels() const { return Scrolls() ? WheelHandling::Scrolls : WheelHandling::None; }

// The box drags itself, so a drag does not end in a click on something behind it, and a tap
// (a press that hardly moved) still focuses it.
DragHandling InputField::Drags() const { return Scrolls() ? DragHandling::Drags : DragHandling::None; }

// Onwards (towards the user) goes towards the end of the text.
void InputField::OnScroll(float notches) {
    if (Scrolls()) ScrollBack(-notches * LINES_PER_NOTCH);
}

void InputField::OnBeginDrag(const PointerEvent&) { scrollCarry = 0; }

// The text follows the finger: dragging down brings earlier lines into view.
void InputField::OnDrag(const PointerEvent& event) {
    const float lineHeight = textComponent ? textComponent->LastScrolledLines().lineHeight : 0;
    if (Scrolls() && lineHeight > 0) ScrollBack(event.delta.y / lineHeight);
}

void InputField::ScrollBack(float lines) {
    scrollCarry += lines;
    // Truncates towards zero, so both directions behave alike: two moves of 0.6 give 1.2, which
    // scrolls one line and carries 0.2.
    const float whole = std::trunc(scrollCarry);
    scrollCarry -= whole;
    // Callers check Scrolls() first, which guarantees that textComponent is set.
    if (whole != 0) textComponent->ScrollBack(static_cast<int>(whole));
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    if (!focused) return;
    // Called directly because SetFocus tells only a handler that is still active and enabled. If
    // it does call OnFocusLost, EndEdit returns at once.
    EndEdit();
    EventSystem::SetFocus(nullptr);
}

std::optional<std::size_t> InputField::CharactersLeft() const {
    if (!characterLimit) return std::nullopt;
    const std::size_t used = CodePoints(text);
    // SetText does not enforce the limit, so the text may already exceed it; the unsigned
    // subtraction would then wrap.
    return used < *characterLimit ? *characterLimit - used : 0;
}

void InputField::Append(std::string& edited, const std::string& typed) const {
    for (const std::string& character : CodePointsOf(Kept(typed, lineType))) {
        // Counted anew for each character because edited grows; whole code points are dropped, so
        // a character is not cut in half.
        if (!characterLimit || CodePoints(edited) < *characterLimit) edited += character;
    }
}

void InputField::Update() {
    if (!focused) return;
    std::string edited = text;
    Append(edited, Input::TextThisFrame());
    const bool enter = Input::GetKeyDown(Key::Enter);
    if (enter && lineType == LineType::MultiLine) Append(edited, "\n");
    if (Input::GetKeyDown(Key::Backspace)) EraseLastCodePoint(edited);
    SetText(edited);
    if (enter && lineType == LineType::SingleLine) {
        // Comes after SetText, so onEndEdit receives what was typed in this same frame.
        EventSystem::SetFocus(nullptr);
        return;
    }
    // Needed even when the text is unchanged, to keep the caret blinking.
    Show();
}

void InputField::EndEdit() {
    if (!focused) return;
    // Cleared before the listeners run, so a nested EndEdit does nothing.
    focused = false;
    Show();
    Trace::Emit([&] {
        return Trace::Json{{"ev", "ui"}, {"op", "edit"}, {"path", gameObject()->Path()}, {"text", text}};
    });
    onEndEdit.Invoke(text);
}

void InputField::Show() {
    if (textComponent) {
        textComponent->text = text;
        const double since = Time::RealTimeSinceStart() - focusTime;
        // The cycle lasts one second: at 0.3 the caret shows, at 0.7 it is hidden, at 1.2 it shows
        // again.
        const bool blinkOn = std::fmod(since, 2 * CARET_BLINK_SECONDS) < CARET_BLINK_SECONDS;
        textComponent->SetCaretVisible(focused && blinkOn);
    }
    if (placeholder) placeholder->SetEnabled(text.empty() && !focused);
}

}  // namespace kesto::engine
