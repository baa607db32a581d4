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
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t CodePoints(const std::string& text) {
    std::size_t count = 0;
    for (char c : text) count += IsContinuationByte(c) ? 0 : 1;
    return count;
}

std::vector<std::string> CodePointsOf(const std::string& text) {
    std::vector<std::string> characters;
    for (char c : text) {
        if (IsContinuationByte(c) && !characters.empty()) characters.back() += c;
        else characters.emplace_back(1, c);
    }
    return characters;
}

void EraseLastCodePoint(std::string& text) {
    while (!text.empty() && IsContinuationByte(text.back())) text.pop_back();
    if (!text.empty()) text.pop_back();
}

// One line only: line breaks and other control characters are dropped.
std::string PrintableOnly(const std::string& typed) {
    std::string kept;
    for (char c : typed) {
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) kept += c;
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
    EventSystem::SetFocus(this);
    focused = true;
    focusTime = Time::RealTimeSinceStart();
}

void InputField::OnPointerClick(const PointerEvent&) {
    if (!focused) Focus();
}

void InputField::OnFocusLost() { EndEdit(); }

void InputField::OnDisable() {
    Selectable::OnDisable();
    if (!focused) return;
    EndEdit();
    EventSystem::SetFocus(nullptr);
}

void InputField::Update() {
    if (!focused) return;
    std::string edited = text;
    for (const std::string& character : CodePointsOf(PrintableOnly(Input::TextThisFrame()))) {
        if (!characterLimit || CodePoints(edited) < *characterLimit) edited += character;
    }
    if (Input::GetKeyDown(Key::Backspace)) EraseLastCodePoint(edited);
    SetText(edited);
    if (Input::GetKeyDown(Key::Enter)) {
        EventSystem::SetFocus(nullptr);
        return;
    }
    Show();
}

void InputField::EndEdit() {
    if (!focused) return;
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
        const bool blinkOn = std::fmod(since, 2 * CARET_BLINK_SECONDS) < CARET_BLINK_SECONDS;
        textComponent->SetCaretVisible(focused && blinkOn);
    }
    if (placeholder) placeholder->SetEnabled(text.empty() && !focused);
}

}  // namespace kesto::engine
