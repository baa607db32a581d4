/*
 * Keeps components sorted by creation order in a vector that may change while it is being visited.
 * A removal during a visit only leaves a hole, so positions stay valid; an insertion in the middle
 * shifts entries and raises layout, which tells a running visit to search for its place again.
 */
#include "engine/core/PhaseList.h"

#include <algorithm>

namespace kesto::engine {

std::vector<PhaseList::Entry>::iterator PhaseList::Find(std::uint64_t order) {
    return std::lower_bound(entries.begin(), entries.end(), order,
                            [](const Entry& entry, std::uint64_t wanted) { return entry.order < wanted; });
}

void PhaseList::Insert(Component* component, std::uint64_t order) {
    // Components are mostly enabled in the order they were created: appending keeps the places
    // of a running visit.
    if (entries.empty() || entries.back().order < order) {
        entries.push_back({order, component});
        return;
    }
    auto at = Find(order);
    if (at != entries.end() && at->order == order) {
        // Back into the hole it left.
        at->component = component;
        // Correct only if the caller never inserts a component that is still listed.
        --holes;
        return;
    }
    entries.insert(at, {order, component});
    ++layout;
}

void PhaseList::Remove(Component* component, std::uint64_t order) {
    auto at = Find(order);
    if (at == entries.end() || at->component != component) return;
    at->component = nullptr;
    ++holes;
    // With 10 entries the sixth hole triggers the sweep.
    if (visitsRunning == 0 && holes > entries.size() / 2) Sweep();
}

void PhaseList::Sweep() {
    std::erase_if(entries, [](const Entry& entry) { return entry.component == nullptr; });
    holes = 0;
    ++layout;
}

void PhaseList::Visit(void (*visit)(Component&), std::uint64_t createdBefore) {
    if (visitsRunning == 0 && holes > 0) Sweep();
    ++visitsRunning;
    std::size_t position = 0;
    std::uint64_t nextOrder = 0;
    std::uint64_t seenLayout = layout;
    while (true) {
        if (seenLayout != layout) {
            position = static_cast<std::size_t>(Find(nextOrder) - entries.begin());
            seenLayout = layout;
        }
        if (position >= entries.size()) break;
        // Copied, because visit may insert and so reallocate the vector.
        const Entry entry = entries[position++];
        if (entry.order >= createdBefore) break;
        // After order 5 a moved visit resumes at 6: a 3 inserted meanwhile is passed over, a 7 is
        // visited.
        nextOrder = entry.order + 1;
        if (entry.component) visit(*entry.component);
    }
    --visitsRunning;
}

}  // namespace kesto::engine
