#include "sdk/messaging/MessagingTask.h"

namespace kesto::sdk::messaging {

TaskStatus MessagingTaskBase::Status() const {
    std::lock_guard guard(state->lock);
    return state->status;
}

std::vector<TaskError> MessagingTaskBase::Errors() const {
    std::lock_guard guard(state->lock);
    return state->errors;
}

bool MessagingTaskBase::End(TaskStatus status, std::vector<TaskError> errors,
                            const std::function<void()>& setResult) const {
    std::vector<Continuation> continuations;
    {
        std::lock_guard guard(state->lock);
        if (state->status != TaskStatus::Pending) return false;
        state->status = status;
        state->errors = std::move(errors);
        if (setResult) setResult();
        continuations.swap(state->continuations);
    }
    // Outside the lock: a continuation may read the task, or add another continuation.
    for (const auto& continuation : continuations) continuation(state);
    return true;
}

void MessagingTaskBase::AddContinuation(Continuation continuation) const {
    TaskScheduler schedule;
    {
        std::lock_guard guard(state->lock);
        if (state->status == TaskStatus::Pending) {
            state->continuations.push_back(std::move(continuation));
            return;
        }
        schedule = state->schedule;
    }
    // Already ended: the continuation still runs on the service's thread, not on the caller's.
    if (schedule) {
        schedule([ended = state, continuation = std::move(continuation)] { continuation(ended); });
    } else {
        continuation(state);
    }
}

}  // namespace kesto::sdk::messaging
