#pragma once

namespace kesto::scenes {

// Scenario commands of push messaging, acting on the local messaging stand-in:
//   push [title=..] [body=..] [from=..] [link=..] KEY=VALUE ...   delivers one message
//   push-subscribe complete|fail [CODE]|cancel                    how topic subscriptions end
//   push-check available|STATUS|fail [CODE]|cancel               how dependency checks end
// Register them before a scenario is read.
class PushScenarioCommands {
public:
    static void Register();
};

}  // namespace kesto::scenes
