#pragma once

namespace kesto::engine {

// Something that finishes later (a web request, a resource load, a review flow). A routine can
// wait for it with `co_await operation`; the frame loop polls IsDone once per frame in the
// routine phase. Lives until every waiter has resumed (hold it in a shared_ptr).
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    // UI thread.
    virtual bool IsDone() const = 0;
};

}  // namespace kesto::engine
