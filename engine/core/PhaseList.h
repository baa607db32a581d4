#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kesto::engine {

class Component;

// The components that have work in one frame phase, in creation order. The world keeps it equal
// to "active, enabled, and overriding this phase's hook" as things are enabled, disabled and
// destroyed, so a frame visits only components with work instead of scanning every one.
//
// Changes made while a visit is running take effect the way they did when the frame scanned all
// components in creation order: a component that leaves the list before its turn is skipped, one
// that joins it after the visit's position is visited, one created during the visit is not.
class PhaseList {
public:
    void Insert(Component* component, std::uint64_t order);
    void Remove(Component* component, std::uint64_t order);

    // Calls `visit` for each listed component created before `createdBefore`, in creation order.
    void Visit(void (*visit)(Component&), std::uint64_t createdBefore);

private:
    struct Entry {
        std::uint64_t order;
        Component* component;  // nullptr: removed, swept out when no visit is running
    };

    std::vector<Entry>::iterator Find(std::uint64_t order);
    void Sweep();

    std::vector<Entry> entries;
    std::size_t holes = 0;
    // Changes whenever entries move, so that a running visit finds its place again.
    std::uint64_t layout = 0;
    int visitsRunning = 0;
};

}  // namespace kesto::engine
