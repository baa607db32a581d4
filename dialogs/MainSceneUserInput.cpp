#include "dialogs/MainSceneUserInput.h"

#include <vector>

#include "config/ManagerLocator.h"
#include "dialogs/DialogBase.h"
#include "dialogs/Dialogs.h"
#include "dialogs/LabelledAction.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/core/Log.h"

namespace kesto {

void MainSceneUserInput::OnEscapePress(int repeatCount) {
    auto* dialogs = ManagerLocator<ui::dialogs::Dialogs>::Find();
    if (repeatCount > 0 && _exitRequested) {
        // The quick double press: a second back press right after the one that asked to quit.
        SendToBackground();
    } else if (!dialogs || !dialogs->isAnyDialogOpened) {
        RequestExit();
    } else if (dialogs->lastDialogOpened) {
        dialogs->lastDialogOpened->Close();
    }
}

void MainSceneUserInput::RequestExit() {
    _exitRequested = true;
    auto* dialogs = ManagerLocator<ui::dialogs::Dialogs>::Find();
    if (!dialogs) {
        engine::Log::Error("MainSceneUserInput: no dialog manager to ask whether to quit");
        return;
    }
    // "Cancel" has no action, so it only closes the dialog; "Yes" leaves the dialog open, which
    // the user finds again on coming back to the app.
    const std::vector<misc::LabelledAction> actions = {
        misc::LabelledAction("Yes", [] { SendToBackground(); }),
        misc::LabelledAction("Cancel"),
    };
    dialogs->ShowGenericDialog("Quit?", "Are you sure you want to quit?", actions, false, {});
}

void MainSceneUserInput::OnBackRepeat_Timeup() { _exitRequested = false; }

void MainSceneUserInput::OnMouseButtonDown() { onMouseDown.Invoke(engine::Input::PointerPosition()); }

void MainSceneUserInput::SendToBackground() { engine::Application::SendToBackground(); }

}  // namespace kesto
