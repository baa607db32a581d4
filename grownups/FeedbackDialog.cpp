#include "grownups/FeedbackDialog.h"

#include "config/OperatorConfig.h"
#include "engine/platform/Application.h"
#include "engine/ui/InputField.h"
#include "grownups/MailtoLink.h"

namespace kesto::ui::dialogs {

using engine::Application;

std::string FeedbackDialog::Subject() {
    return Application::Identity().productName + " Ver: " + Application::Version() + " (Google)";
}

void FeedbackDialog::Submit() {
    const std::string& text = content->Text();
    if (text.empty()) return;
    Application::OpenURL(MailtoLink::Compose(OperatorConfig::Current().supportEmail, Subject(), text));
    Close();
}

}  // namespace kesto::ui::dialogs
