#pragma once

namespace kesto::scenes {

// Scenario commands of the dialogs: `gate solve` taps the keys that the parental gate's words
// show, `gate wrong` taps them in reverse order (always a wrong answer, since the digits
// differ). Register them before a scenario is read.
class DialogScenarioCommands {
public:
    static void Register();
};

}  // namespace kesto::scenes
