/*
 * Turns the platform's leave requests into a quit question behind the parental gate. Awake
 * subscribes; each request then picks what "Yes" will do and hands the question to the dialog
 * manager, so leaving takes both a passed gate and a press on "Yes".
 */
#include "dialogs/LeaveRequestGate.h"

#include <vector>

#include "dialogs/Dialogs.h"
#include "dialogs/LabelledAction.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace kesto::ui::dialogs {

void LeaveRequestGate::Awake() {
    if (!dialogs) dialogs = gameObject()->GetComponent<Dialogs>();
    leaveRequested = engine::Application::LeaveRequested().Listen(this, &LeaveRequestGate::OnLeaveRequested);
}

void LeaveRequestGate::OnLeaveRequested(engine::LeaveRequest request) {
    if (!dialogs) {
        engine::Log::Error("LeaveRequestGate: no dialog manager to ask whether to quit");
        return;
    }
    std::function<void()> leave = request == engine::LeaveRequest::Close
                                      ? std::function<void()>([] { engine::Engine::Quit(); })
                                      : std::function<void()>([] { engine::Application::SendToBackground(); });
    const std::vector<misc::LabelledAction> actions = {
        misc::LabelledAction("Yes", std::move(leave)),
        misc::LabelledAction("Cancel"),
    };
    // Returns while the gate is still up; the manager keeps its own copy of the local action list.
    dialogs->ShowGenericDialog("Quit?", "Are you sure you want to quit?", actions, false);
}

}  // namespace kesto::ui::dialogs
