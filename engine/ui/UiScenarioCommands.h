#pragma once

namespace kesto::engine {

// The scenario commands that drive widgets: tap, press, release, drag, doubletap, type and
// screenshot. Register them before a scenario is read.
class UiScenarioCommands {
public:
    static void Register();
};

}  // namespace kesto::engine
