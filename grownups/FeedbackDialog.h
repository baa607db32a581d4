#pragma once

#include <cstddef>
#include <string>

#include "dialogs/DialogBase.h"

namespace kesto::engine {
class InputField;
class Label;
}  // namespace kesto::engine

namespace kesto::ui::dialogs {

// A text box whose text goes to the maker as a mail, through the device's mail app. The text
// stays in the box between openings.
class FeedbackDialog : public DialogBase {
public:
    // The longest message, in characters (a line break is one).
    static constexpr std::size_t CHARACTER_LIMIT = 500;

    // Set in the scene: the message box, and the label under it that tells how much of the
    // limit is left.
    engine::InputField* content = nullptr;
    engine::Label* charactersLeft = nullptr;

    // The send button: an empty text does nothing; otherwise the mail link opens and the dialog
    // closes.
    void Submit();

    // The subject of every feedback mail: product name, version and store.
    static std::string Subject();

    // The message box's value-changed listener: the count follows every change.
    void OnTextChanged(const std::string& text);
    // Puts what is left of the limit into `charactersLeft`: "N characters left".
    void ShowCharactersLeft();
    static std::string CharactersLeftText(std::size_t left);
};

}  // namespace kesto::ui::dialogs
