#pragma once

namespace kesto::scenes {

// Scenario commands of the dialogs: `gate solve` taps the keys that the parental gate's words
// show, `gate wrong` taps them in reverse order (always a wrong answer, since the digits
// differ); `review ok|fail|launchfail` sets how the review stand-in answers from now on.
// Register them before a scenario is read.
class DialogScenarioCommands {
public:
    static void Register();
};

}  // namespace kesto::scenes
