#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace kesto::engine {

struct ComponentLife;
using DelayedCallId = std::uint64_t;

// One-shot and repeating delayed calls on scaled time, ordered by due time. A repeating call adds
// its period to its last due time, so it does not drift. Calls added while calls are being fired
// wait for the next frame. A call whose component was destroyed is dropped. UI thread only.
class DelayedCalls {
public:
    static DelayedCallId AddOnce(const std::shared_ptr<ComponentLife>& owner, std::function<void()> call,
                                 double delaySeconds);
    // Fires after `delaySeconds`, then every `periodSeconds`; a period that is not positive
    // fires once.
    static DelayedCallId AddRepeating(const std::shared_ptr<ComponentLife>& owner, std::function<void()> call,
                                      double delaySeconds, double periodSeconds);
    static void Cancel(DelayedCallId id);
    static bool IsPending(DelayedCallId id);

    // Frame phase: fires every call that is due.
    static void FireDue();
    static void Reset();
};

}  // namespace kesto::engine
