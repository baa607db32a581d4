#include "engine/ui/Ui.h"

#include "engine/core/Engine.h"
#include "engine/ui/EventSystem.h"

namespace kesto::engine {

void Ui::Install() {
    EventSystem::Reset();
    // Keyed by this function, so a second Install replaces the first instead of adding to it.
    static const int key = 0;
    auto& hook = Engine::AfterInput();
    hook.Unsubscribe(&key);
    hook.Subscribe(&key, [] { EventSystem::Dispatch(); });
}

}  // namespace kesto::engine
