#pragma once

#include <string>

#include "dialogs/DialogBase.h"

namespace kesto::engine {
class InputField;
}

namespace kesto::ui::dialogs {

// A text box whose text goes to the maker as a mail, through the device's mail app. The text
// stays in the box between openings.
class FeedbackDialog : public DialogBase {
public:
    // Set in the scene.
    engine::InputField* content = nullptr;

    // The send button: an empty text does nothing; otherwise the mail link opens and the dialog
    // closes.
    void Submit();

    // The subject of every feedback mail: product name, version and store.
    static std::string Subject();
};

}  // namespace kesto::ui::dialogs
