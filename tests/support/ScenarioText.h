#pragma once

#include <string>

#include "engine/platform/Scenario.h"

namespace kesto::testing {

// Reads and runs a scenario written in the test; the reason it failed, or empty when it ran.
inline std::string ScenarioFailure(const std::string& text) {
    const auto commands = engine::Scenario::Load(text);
    if (!commands) return commands.Error();
    return engine::Scenario::Run(*commands).Error();
}

}  // namespace kesto::testing
