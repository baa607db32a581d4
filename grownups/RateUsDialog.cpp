/*
 * Sends the grown-up to the store page or on to the feedback dialog, which is skipped when no
 * dialog manager is found.
 */
#include "grownups/RateUsDialog.h"

#include "config/ManagerLocator.h"
#include "config/OperatorConfig.h"
#include "dialogs/Dialogs.h"
#include "engine/platform/Application.h"

namespace kesto::ui::dialogs {

void RateUsDialog::RateUs() {
    engine::Application::OpenURL(OperatorConfig::Current().StoreLink());
    Close();
}

void RateUsDialog::Feedback() {
    Close();
    if (auto* dialogs = ManagerLocator<Dialogs>::Find()) dialogs->ShowDialog(Dialogs::DialogType::Feedback);
}

}  // namespace kesto::ui::dialogs
