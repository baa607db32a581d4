/*
 * Keeps delayed calls in a table by id and their due times in a heap, earliest first. The table
 * decides what is pending; a heap entry is only a reminder, dropped when its call is gone or has
 * another due time. AddCall fills the table and schedules an entry, Cancel touches only the table,
 * and FireDue pops the due entries and runs their calls.
 */
#include "engine/time/DelayedCalls.h"

#include <queue>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/time/Time.h"

namespace kesto::engine {

namespace {

// Absorbs rounding in summed periods: three steps of 0.1 give 0.30000000000000004, which still
// counts as due at 0.3.
constexpr double TIME_EPSILON = 1e-6;

enum class Recurrence { Once, Repeating };

struct Call {
    std::shared_ptr<ComponentLife> owner;
    std::function<void()> call;
    double due = 0;
    Recurrence recurrence = Recurrence::Once;
    double period = 0;  // Repeating only
};

struct DueEntry {
    double due;
    std::uint64_t sequence;
    DelayedCallId id;
    // With std::greater the smallest entry is on top; equal due times fire in the order scheduled,
    // sequence 4 before 5.
    bool operator>(const DueEntry& other) const {
        return due != other.due ? due > other.due : sequence > other.sequence;
    }
};

struct State {
    std::unordered_map<DelayedCallId, Call> calls;
    std::priority_queue<DueEntry, std::vector<DueEntry>, std::greater<>> heap;
    std::vector<DueEntry> addedWhileFiring;
    bool firing = false;
    DelayedCallId nextId = 1;
    std::uint64_t sequence = 0;
};

State& CallTable() {
    static State state;
    return state;
}

void Schedule(DelayedCallId id, double due) {
    auto& s = CallTable();
    DueEntry entry{due, s.sequence++, id};
    // An entry pushed into the heap now could come due in the same loop, and a zero-delay call
    // that adds itself again would never let it end.
    if (s.firing) s.addedWhileFiring.push_back(entry);
    else s.heap.push(entry);
}

DelayedCallId AddCall(Call call) {
    auto& s = CallTable();
    const DelayedCallId id = s.nextId++;
    const double due = call.due;
    s.calls[id] = std::move(call);
    Schedule(id, due);
    return id;
}

}  // namespace

DelayedCallId DelayedCalls::AddOnce(const std::shared_ptr<ComponentLife>& owner, std::function<void()> call,
                                    double delaySeconds) {
    return AddCall(Call{owner, std::move(call), Time::TimeSinceStart() + delaySeconds, Recurrence::Once, 0});
}

DelayedCallId DelayedCalls::AddRepeating(const std::shared_ptr<ComponentLife>& owner, std::function<void()> call,
                                         double delaySeconds, double periodSeconds) {
    const Recurrence recurrence = periodSeconds > 0 ? Recurrence::Repeating : Recurrence::Once;
    return AddCall(Call{owner, std::move(call), Time::TimeSinceStart() + delaySeconds, recurrence, periodSeconds});
}

void DelayedCalls::Cancel(DelayedCallId id) { CallTable().calls.erase(id); }

bool DelayedCalls::IsPending(DelayedCallId id) { return CallTable().calls.count(id) != 0; }

void DelayedCalls::FireDue() {
    auto& s = CallTable();
    const double now = Time::TimeSinceStart();
    s.firing = true;
    while (!s.heap.empty() && s.heap.top().due <= now + TIME_EPSILON) {
        const DueEntry entry = s.heap.top();
        s.heap.pop();
        auto found = s.calls.find(entry.id);
        if (found == s.calls.end() || found->second.due != entry.due) continue;  // cancelled or stale
        if (!found->second.owner || !found->second.owner->Alive()) {
            s.calls.erase(found);
            continue;
        }
        // A copy, because the callback may cancel its own id, which destroys the function in the
        // table.
        std::function<void()> call = found->second.call;
        if (found->second.recurrence == Recurrence::Repeating) {
            // Rescheduled before the callback runs, so that a Cancel from inside it ends the
            // repetition. A late call catches up one firing per FireDue: due at 1.0 with period
            // 0.1, it fires at 1.35, becomes due at 1.1 and waits for the next FireDue.
            found->second.due += found->second.period;
            Schedule(entry.id, found->second.due);
        } else {
            s.calls.erase(found);
        }
        call();  // may add or cancel calls, the map is not held across this
    }
    s.firing = false;
    for (auto& entry : s.addedWhileFiring) s.heap.push(entry);
    s.addedWhileFiring.clear();
}

void DelayedCalls::Reset() { CallTable() = State{}; }

}  // namespace kesto::engine
