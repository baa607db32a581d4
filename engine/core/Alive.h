#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifetime.h"

namespace kesto::engine {

// A pointer that reads as absent once its target's life has ended: the one way to know whether
// something reached later (from a callback, a delayed answer, another thread) still lives.
// A component's life ends when it or its object is destroyed or marked for destruction; any
// other object gives its Lifetime member.
template <typename T>
class Alive {
public:
    Alive() = default;
    Alive(T* target, const Lifetime& life) : target(target), record(life.Shared()) {}
    // A component (or nothing): its own life.
    explicit Alive(T* component) { Set(component); }

    void Set(T* component) {
        target = component;
        record = component ? component->Life() : nullptr;
    }
    void Reset() {
        target = nullptr;
        record.reset();
    }

    // The target, or nullptr once its life ended. Read on the thread that ends it (the UI thread
    // for components); other threads use Run.
    T* Get() const {
        if (!target || !record || !record->Alive()) return nullptr;
        if constexpr (std::is_base_of_v<Component, T>) {
            if (target->IsMarkedForDestroy()) return nullptr;
            if (target->gameObject() && target->gameObject()->IsMarkedForDestroy()) return nullptr;
        }
        return target;
    }
    explicit operator bool() const { return Get() != nullptr; }

    // Calls `work(target)` unless the life has ended, holding it off meanwhile: the target cannot
    // go on another thread while `work` runs. Any thread. Returns whether `work` ran.
    template <typename Work>
    bool Run(Work&& work) const {
        if (!target || !record) return false;
        return record->RunWhileAlive([&] { work(*target); });
    }

private:
    T* target = nullptr;
    std::shared_ptr<Lifetime::Record> record;
};

}  // namespace kesto::engine
