#pragma once

#include "engine/core/Component.h"
#include "engine/core/Subscription.h"
#include "engine/platform/Application.h"

namespace kesto::ui::dialogs {

class Dialogs;

// Lock mode's answer to the window's close button, Alt+F4 and a minimise: the quit question
// behind the parental gate, as a back press on the catalogue asks it. "Yes" closes the app (a
// close request) or sends it to the background (a minimise); "Cancel" only closes the dialog.
// It sits beside the dialog manager and listens while its object lives. UI thread.
class LeaveRequestGate : public engine::Component {
public:
    // Set in the scene; the manager on the same object when not set.
    Dialogs* dialogs = nullptr;

    void Awake() override;

    void OnLeaveRequested(engine::LeaveRequest request);

private:
    engine::Subscription leaveRequested;
};

}  // namespace kesto::ui::dialogs
