// Scenario files, checked whole before any frame runs, with every command the app registers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Permissions.h"
#include "engine/platform/Scenario.h"
#include "engine/ui/UiScenarioCommands.h"
#include "scenes/SceneRegistry.h"

using kesto::engine::Scenario;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The initialiser of a function's static runs once per process, on the first input. The
    // commands are therefore registered a single time, and before the first Load, which would
    // otherwise refuse them as unknown words.
    static const bool registered = [] {
        kesto::engine::Log::SetEcho(false);
        kesto::engine::UiScenarioCommands::Register();
        kesto::engine::Permissions::RegisterScenarioCommand();
        kesto::scenes::RegisterScenarioCommands();
        return true;
    }();
    (void)registered;
    Scenario::Load(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
