/*
 * Runs a messaging service inside the process on a worker thread, which ends tasks and calls
 * listeners, and, when there is a folder, a watcher thread that feeds it from the inbox. Calls
 * record their state under `lock` and post the rest through the gate; listeners and task ends run
 * with `lock` free, since they may call back in. A new task is posted for its end with the answer
 * set for its operation, or parked until ReleaseHeld. Shutdown goes in the order watcher, gate,
 * worker.
 */
#include "sdk/messaging/LocalMessagingService.h"

#include <algorithm>
#include <cctype>
#include <random>

#include "engine/core/Log.h"

namespace kesto::sdk::messaging {

using engine::Log;

namespace {

// Topic names the service accepts: letters, digits and "-_.~%".
bool IsValidTopic(const std::string& topic) {
    return !topic.empty() && std::all_of(topic.begin(), topic.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '%';
    });
}

// Gives "local-" and 32 random hex digits, 38 characters in all, drawn anew for each service
// object.
std::string NewRegistrationToken() {
    std::random_device random;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string token = "local-";
    for (int i = 0; i < 32; ++i) token += "0123456789abcdef"[digit(random)];
    return token;
}

}  // namespace

// The lock is held across the inner Post, so the destructor cannot clear and free the worker
// between the test and the call. After that the job is dropped without a word.
void LocalMessagingService::Gate::Post(std::function<void()> job) {
    std::lock_guard guard(lock);
    if (worker) worker->Post(std::move(job));
}

LocalMessagingService::LocalMessagingService(std::filesystem::path folder, std::chrono::milliseconds inboxInterval)
    // A task's end and the continuations it runs are due at once: on the virtual clock the frame
    // waits for them, so a check or a subscription lands in the same frame in every run.
    : worker(std::make_unique<engine::BackgroundWorker>(engine::BackgroundWorker::FrameHold::UntilDone)),
      gate(std::make_shared<Gate>()),
      registrationToken(NewRegistrationToken()) {
    gate->worker = worker.get();
    if (folder.empty()) return;
    inbox.emplace(folder / PushInbox::FOLDER_NAME);
    // Started last, because the new thread uses the inbox and the gate straight away.
    watcher = std::thread(&LocalMessagingService::WatchInbox, this, inboxInterval);
}

// The watcher goes first while the worker still runs: it may be waiting in HandleFromInbox for a
// job, and with the gate already closed it would wait out the full 30 seconds. The gate's lock is
// released before the worker is reset, since a job that is still running may post through the
// gate.
LocalMessagingService::~LocalMessagingService() {
    {
        std::lock_guard guard(lock);
        stopping = true;
    }
    watcherWake.notify_all();
    if (watcher.joinable()) watcher.join();
    {
        std::lock_guard guard(gate->lock);
        gate->worker = nullptr;
    }
    // Lets a running job finish and drops the rest.
    worker.reset();
}

TaskScheduler LocalMessagingService::Scheduler() const {
    // Captures the gate and not `this`, so a task that outlives the service can still call its
    // scheduler.
    return [gate = gate](std::function<void()> job) { gate->Post(std::move(job)); };
}

MessagingTask<std::monostate> LocalMessagingService::SubscribeAsync(const std::string& topic) {
    auto task = MessagingTask<std::monostate>::Create(Scheduler());
    Answer answer;
    {
        // The answer is read and the task parked under one lock. Otherwise a ReleaseHeld in
        // between would miss the task and leave it pending.
        std::lock_guard guard(lock);
        answer = subscribeAnswer;
        if (answer.outcome == Outcome::Hold) {
            heldSubscriptions.emplace_back(task, topic);
            return task;
        }
    }
    SettleSubscription(task, topic, answer);
    return task;
}

MessagingTask<DependencyStatus> LocalMessagingService::CheckAndFixDependenciesAsync() {
    auto task = MessagingTask<DependencyStatus>::Create(Scheduler());
    Answer answer;
    {
        std::lock_guard guard(lock);
        answer = checkAnswer;
        if (answer.outcome == Outcome::Hold) {
            heldChecks.push_back(task);
            return task;
        }
    }
    SettleCheck(task, answer);
    return task;
}

void LocalMessagingService::SettleSubscription(const MessagingTask<std::monostate>& task, const std::string& topic,
                                               const Answer& answer) {
    // A bad topic faults whatever the answer says, even Cancel. A held subscription gets this
    // check only when it is released.
    if (!IsValidTopic(topic)) {
        Settle(task, Answer{Outcome::Fault, MessagingErrorCode::InvalidTopic},
               "the topic name \"" + topic + "\" is not valid", [] {});
        return;
    }
    Settle(task, answer, "the subscription to " + topic + " failed", [this, task, topic] {
        {
            // The topic is recorded before the task completes, so a continuation that reads
            // Topics() finds it there. Subscribing twice lists the topic twice; a faulted or
            // cancelled subscription adds nothing.
            std::lock_guard guard(lock);
            topics.push_back(topic);
        }
        task.Complete({});
    });
}

void LocalMessagingService::SettleCheck(const MessagingTask<DependencyStatus>& task, const Answer& answer) {
    Settle(task, answer, "the dependency check could not run",
           [task, status = answer.status] { task.Complete(status); });
}

template <typename T, typename Complete>
void LocalMessagingService::Settle(const MessagingTask<T>& task, const Answer& answer, const std::string& failure,
                                   Complete complete) {
    // The job owns copies of all it needs, because the caller's references may be gone by the time
    // the worker runs it.
    gate->Post([task, answer, failure, complete] {
        switch (answer.outcome) {
            case Outcome::Fault: task.Fault({TaskError{failure, answer.code}}); break;
            case Outcome::Cancel: task.Cancel(); break;
            case Outcome::Complete:
            case Outcome::Hold: complete(); break;
        }
    });
}

void LocalMessagingService::SetAnswer(Operation operation, Answer answer) {
    std::lock_guard guard(lock);
    (operation == Operation::Subscribe ? subscribeAnswer : checkAnswer) = answer;
}

void LocalMessagingService::ReleaseHeld(Operation operation, Answer answer) {
    std::vector<std::pair<MessagingTask<std::monostate>, std::string>> subscriptions;
    std::vector<MessagingTask<DependencyStatus>> checks;
    {
        // The held tasks are swapped out under the lock and settled outside it. Tasks made later
        // follow the answer from SetAnswer, so they are held again while that is still Hold.
        std::lock_guard guard(lock);
        if (operation == Operation::Subscribe) subscriptions.swap(heldSubscriptions);
        if (operation == Operation::Check) checks.swap(heldChecks);
    }
    for (const auto& [task, topic] : subscriptions) SettleSubscription(task, topic, answer);
    for (const auto& task : checks) SettleCheck(task, answer);
}

void LocalMessagingService::AddMessageReceived(const void* key, MessageListener listener) {
    bool messagesWaiting = false;
    {
        std::lock_guard guard(lock);
        messageListeners.emplace_back(key, std::move(listener));
        messagesWaiting = !waiting.empty();
    }
    if (messagesWaiting) {
        // The waiting messages are taken out before they are raised, because Raise puts a message
        // back into `waiting` if the listener has gone by then. When two listeners are added
        // quickly, the second job may find the queue empty.
        gate->Post([this] {
            std::deque<Message> messages;
            {
                std::lock_guard guard(lock);
                messages.swap(waiting);
            }
            for (const Message& message : messages) Raise(message);
        });
    }
    // A new listener may be the first: the inbox need not wait for its next tick.
    CheckInboxNow();
}

void LocalMessagingService::AddTokenReceived(const void* key, TokenListener listener) {
    {
        std::lock_guard guard(lock);
        tokenListeners.emplace_back(key, listener);
    }
    // The device's token is known from the start, so every new listener hears it.
    gate->Post([this, listener] { listener(this, TokenReceivedEventArgs{registrationToken}); });
}

// Does not wait for an event in progress: a listener already copied for a message can still be
// called after this returns.
void LocalMessagingService::RemoveListeners(const void* key) {
    std::lock_guard guard(lock);
    std::erase_if(messageListeners, [key](const auto& entry) { return entry.first == key; });
    std::erase_if(tokenListeners, [key](const auto& entry) { return entry.first == key; });
}

std::shared_future<void> LocalMessagingService::Deliver(Message message) {
    // Shared because a std::function must be copyable and a promise is not. If the gate drops the
    // job, the promise is destroyed unset: the handle becomes ready and its get() throws.
    auto raised = std::make_shared<std::promise<void>>();
    std::shared_future<void> handle = raised->get_future().share();
    gate->Post([this, message = std::move(message), raised] {
        Raise(message);
        raised->set_value();
    });
    return handle;
}

void LocalMessagingService::Raise(const Message& message) {
    std::vector<MessageListener> listeners;
    {
        std::lock_guard guard(lock);
        // Testing for listeners and queueing happen under one lock, so a listener added at this
        // moment is either seen here or sees the message in `waiting`.
        if (messageListeners.empty()) {
            waiting.push_back(message);
            Log::Info("[messaging] nobody listens for messages yet: the message waits");
            return;
        }
        for (const auto& [key, listener] : messageListeners) listeners.push_back(listener);
    }
    // Outside the lock: a listener may add or remove listeners.
    for (const auto& listener : listeners) listener(this, MessageReceivedEventArgs{message});
}

// Called on the watcher's thread with `lock` free, since the posted job takes it. Unlike Raise, it
// does not queue a message nobody hears: the file stays on disk, and a queued copy would deliver
// it a second time.
bool LocalMessagingService::HandleFromInbox(const Message& message) {
    auto handled = std::make_shared<std::promise<bool>>();
    std::future<bool> outcome = handled->get_future();
    gate->Post([this, message, handled] {
        std::vector<MessageListener> listeners;
        {
            std::lock_guard guard(lock);
            for (const auto& [key, listener] : messageListeners) listeners.push_back(listener);
        }
        for (const auto& listener : listeners) listener(this, MessageReceivedEventArgs{message});
        handled->set_value(!listeners.empty());
    });
    // The watcher is joined before the worker goes, so the job runs; should it not, nothing was
    // handled and the file stays.
    if (outcome.wait_for(std::chrono::seconds(30)) != std::future_status::ready) return false;
    return outcome.get();
}

void LocalMessagingService::CheckInboxNow() {
    {
        // Set under the lock so that the watcher cannot miss the wake between testing its
        // condition and going to sleep. Without an inbox there is no watcher, and the call has no
        // effect.
        std::lock_guard guard(lock);
        checkNow = true;
    }
    watcherWake.notify_all();
}

bool LocalMessagingService::HasMessageListeners() const {
    std::lock_guard guard(lock);
    return !messageListeners.empty();
}

std::vector<std::string> LocalMessagingService::Topics() const {
    std::lock_guard guard(lock);
    return topics;
}

void LocalMessagingService::WatchInbox(std::chrono::milliseconds interval) {
    std::unique_lock guard(lock);
    while (!stopping) {
        watcherWake.wait_for(guard, interval, [this] { return stopping || checkNow; });
        if (stopping) return;
        // Cleared before the look, so a request that comes in during TakeAll causes another pass
        // at once instead of waiting for the interval.
        checkNow = false;
        // Files wait on disk until someone listens, so that nothing is lost before then.
        if (messageListeners.empty()) continue;
        // TakeAll blocks on worker jobs that need this same lock; keeping it here would stall both
        // threads until the timeout.
        guard.unlock();
        inbox->TakeAll([this](const Message& message) { return HandleFromInbox(message); });
        guard.lock();
    }
}

}  // namespace kesto::sdk::messaging
