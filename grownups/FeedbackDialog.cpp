/*
 * Sends the typed text by opening a mail link, and keeps a label in step with the characters still
 * free in the box.
 */
#include "grownups/FeedbackDialog.h"

#include "config/OperatorConfig.h"
#include "engine/platform/Application.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "grownups/MailtoLink.h"

namespace kesto::ui::dialogs {

using engine::Application;

std::string FeedbackDialog::Subject() {
    return Application::Identity().productName + " Ver: " + Application::Version() + " (Google)";
}

void FeedbackDialog::Submit() {
    const std::string& text = content->Text();
    if (text.empty()) return;
    // The text is a reference obtained from the box, so the link is composed before the dialog
    // closes.
    Application::OpenURL(MailtoLink::Compose(OperatorConfig::Current().supportEmail, Subject(), text));
    Close();
}

void FeedbackDialog::OnTextChanged(const std::string&) { ShowCharactersLeft(); }

void FeedbackDialog::ShowCharactersLeft() {
    if (!content || !charactersLeft) return;
    // A box that reports no limit of its own shows the full 500.
    charactersLeft->text = CharactersLeftText(content->CharactersLeft().value_or(CHARACTER_LIMIT));
}

std::string FeedbackDialog::CharactersLeftText(std::size_t left) {
    // Only 1 takes the singular; 0 gives "0 characters left".
    return std::to_string(left) + (left == 1 ? " character left" : " characters left");
}

}  // namespace kesto::ui::dialogs
