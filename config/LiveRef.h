#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace kesto {

// A reference to a component that reads as absent once the component or its object is destroyed
// (or marked for destruction). Static services keep their host components this way, so a host
// that went away is made anew instead of being used after it was freed.
template <typename T>
class LiveRef {
public:
    LiveRef() = default;
    explicit LiveRef(T* component) { Set(component); }

    void Set(T* component) {
        target = component;
        life = component ? component->Life() : nullptr;
    }
    void Reset() { Set(nullptr); }

    T* Get() const {
        if (!target || !life || !life->alive) return nullptr;
        if (target->IsMarkedForDestroy()) return nullptr;
        if (target->gameObject() && target->gameObject()->IsMarkedForDestroy()) return nullptr;
        return target;
    }
    explicit operator bool() const { return Get() != nullptr; }

private:
    T* target = nullptr;
    std::shared_ptr<engine::ComponentLife> life;
};

}  // namespace kesto
