#include "dialogs/MainSceneUserInput.h"

#include <vector>

#include "config/ManagerLocator.h"
#include "dialogs/DialogBase.h"
#include "dialogs/Dialogs.h"
#include "dialogs/LabelledAction.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"

namespace kesto {

void MainSceneUserInput::OnEscapePress(int repeatCount) {
    auto* dialogs = ManagerLocator<ui::dialogs::Dialogs>::Find();
    if (repeatCount > 0 && _exitRequested) {
        // The quick double press: a second back press right after the one that asked to quit.
        // In lock mode the app is never left without a grown-up: the gate stays up.
        if (engine::Application::GetLockMode() != engine::LockMode::On) SendToBackground();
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
    // "Cancel" has no action, so it only closes the dialog. The question asks whether to quit,
    // so "Yes" quits, as the quit button's identical question does; going to the background,
    // a phone's way of leaving an app, is a minimise on the desktop and no answer to it.
    const std::vector<misc::LabelledAction> actions = {
        misc::LabelledAction("Yes", [] { engine::Application::Quit(); }),
        misc::LabelledAction("Cancel"),
    };
    dialogs->ShowGenericDialog("Quit?", "Are you sure you want to quit?", actions, false, {});
}

void MainSceneUserInput::OnBackRepeat_Timeup() { _exitRequested = false; }

void MainSceneUserInput::OnMouseButtonDown() { onMouseDown.Invoke(engine::Input::PointerPosition()); }

void MainSceneUserInput::SendToBackground() { engine::Application::SendToBackground(); }

}  // namespace kesto
