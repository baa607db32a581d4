#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "sdk/messaging/TaskError.h"

namespace kesto::sdk::messaging {

enum class TaskStatus { Pending, Completed, Faulted, Canceled };

// Runs a job on the thread the service keeps for its callbacks. Any thread.
using TaskScheduler = std::function<void(std::function<void()>)>;

// An asynchronous operation of the messaging service: it ends once, by completing, faulting with
// one or more errors, or being cancelled. Continuations run on the service's own thread, never on
// the caller's: the ones added before the end run where the service ends the task, a late one is
// handed to the service's thread. A task is a handle: copies share the one operation. Any thread.
class MessagingTaskBase {
public:
    TaskStatus Status() const;
    // Ran to completion (neither faulted nor cancelled).
    bool IsCompleted() const { return Status() == TaskStatus::Completed; }
    bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
    bool IsCanceled() const { return Status() == TaskStatus::Canceled; }
    // The errors of a faulted task, in order; empty otherwise.
    std::vector<TaskError> Errors() const;

protected:
    struct State {
        mutable std::mutex lock;
        TaskStatus status = TaskStatus::Pending;
        std::vector<TaskError> errors;
        TaskScheduler schedule;
        std::vector<std::function<void(const std::shared_ptr<State>&)>> continuations;
        virtual ~State() = default;
    };
    using Continuation = std::function<void(const std::shared_ptr<State>&)>;

    explicit MessagingTaskBase(std::shared_ptr<State> state) : state(std::move(state)) {}

    // Ends a pending task (`setResult` runs under the lock) and runs its continuations on this
    // thread. An ended task stays as it ended: false.
    bool End(TaskStatus status, std::vector<TaskError> errors, const std::function<void()>& setResult = {}) const;
    void AddContinuation(Continuation continuation) const;

    std::shared_ptr<State> state;
};

template <typename T>
class MessagingTask : public MessagingTaskBase {
public:
    static MessagingTask Create(TaskScheduler schedule) {
        auto typed = std::make_shared<TypedState>();
        typed->schedule = std::move(schedule);
        return MessagingTask(typed);
    }

    // The answer of a completed task; absent otherwise.
    std::optional<T> Result() const {
        std::lock_guard guard(state->lock);
        return Typed().result;
    }

    // Runs `continuation` with this task once it has ended, on the service's thread.
    void ContinueWith(std::function<void(const MessagingTask&)> continuation) const {
        AddContinuation([continuation = std::move(continuation)](const std::shared_ptr<State>& ended) {
            continuation(MessagingTask(std::static_pointer_cast<TypedState>(ended)));
        });
    }

    // The service's side.
    bool Complete(T value) const {
        return End(TaskStatus::Completed, {}, [&] { Typed().result = std::move(value); });
    }
    bool Fault(std::vector<TaskError> errors) const { return End(TaskStatus::Faulted, std::move(errors)); }
    bool Cancel() const { return End(TaskStatus::Canceled, {}); }

private:
    struct TypedState : State {
        std::optional<T> result;
    };

    explicit MessagingTask(std::shared_ptr<TypedState> typed) : MessagingTaskBase(std::move(typed)) {}
    TypedState& Typed() const { return static_cast<TypedState&>(*state); }
};

}  // namespace kesto::sdk::messaging
