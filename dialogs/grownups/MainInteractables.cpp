/*
 * Turns button clicks on the main screen into calls on the dialog manager. Start looks the manager
 * up once and keeps the pointer, so it has to run before the click handlers, which use it
 * directly.
 */
#include "dialogs/grownups/MainInteractables.h"

#include "app/config/ManagerLocator.h"
#include "app/config/analytics/AnalyticsConst.h"
#include "dialogs/Dialogs.h"
#include "engagement/AnalyticsScript.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"

namespace kesto::ui {

using dialogs::Dialogs;
using engine::Log;

void MainInteractables::Start() { _dialogs = ManagerLocator<Dialogs>::Get(); }

void MainInteractables::ClickSettings() {
    Log::Error("settings button clicked");
    _dialogs->ShowDialog(Dialogs::DialogType::Settings);
    // The lookup may give null, and then the event is skipped; the dialog has already been
    // requested by this point.
    if (auto* script = ManagerLocator<AnalyticsScript>::Get()) {
        script->LogEvent(analytics::AnalyticsConst::SETTINGS_CLICKED, "", "");
    }
    Log::Error("after settings analtics");
}

// Once the gate is passed the manager logs "rate_us" and runs the in-app review.
void MainInteractables::ClickRateUs() { _dialogs->ShowDialog(Dialogs::DialogType::RateUs); }

void MainInteractables::ClickQuit() {
    // "Yes" alone carries an action; "Cancel" is built from just its label.
    _dialogs->ShowGenericDialog("Quit?", "Are you sure you want to quit?",
                                {misc::LabelledAction("Yes", [] { engine::Application::Quit(); }),
                                 misc::LabelledAction("Cancel")},
                                false);
}

void MainInteractables::ClickPromo() { _dialogs->ShowDialogDirect(Dialogs::DialogType::Promo); }

}  // namespace kesto::ui
