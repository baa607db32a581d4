/*
 * Maps paths to builders and runs the requested builder inside an activation batch.
 */
#include "engine/core/Prefabs.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace kesto::engine {

namespace {
// Built on first use, so registering during static initialization works too.
std::map<std::string, Prefabs::Builder>& Registry() {
    static std::map<std::string, Prefabs::Builder> registry;
    return registry;
}
}  // namespace

void Prefabs::Register(const std::string& path, Builder builder) { Registry()[path] = std::move(builder); }

bool Prefabs::Exists(const std::string& path) { return Registry().count(path) != 0; }

GameObject* Prefabs::Instantiate(const std::string& path, GameObject* parent) {
    auto found = Registry().find(path);
    if (found == Registry().end()) {
        Log::Error("Template not found: " + path);
        return nullptr;
    }
    // Its destructor runs after the builder has returned and wakes the components, unless an outer
    // batch is still open.
    World::ActivationBatch batch;
    return found->second(parent);
}

}  // namespace kesto::engine
