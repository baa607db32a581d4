#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/BackgroundWorker.h"
#include "sdk/messaging/MessagingService.h"
#include "sdk/messaging/PushInbox.h"

namespace kesto::sdk::messaging {

// Our own stand-in for the push-messaging service. Its tasks end, and its events are raised, on
// a worker thread of its own, as the real service's do. What the tasks answer is set through the
// control surface below (tests, scenarios). Messages come from Deliver, or from the inbox folder
// "push-inbox" in the given folder, which a watcher looks into about once a second while someone
// listens (no inbox when the folder is empty). A message that arrives while nobody listens waits
// for the first listener, as it does with the real service.
class LocalMessagingService : public MessagingService {
public:
    enum class Operation { Subscribe, Check };
    enum class Outcome { Complete, Fault, Cancel, Hold };
    // How the next tasks of one operation end. A fault carries one error, with `code` when it is
    // the service's own error and without one otherwise; a completed check answers `status`.
    // Hold keeps the tasks pending until ReleaseHeld.
    struct Answer {
        Outcome outcome = Outcome::Complete;
        std::optional<MessagingErrorCode> code;
        DependencyStatus status = DependencyStatus::Available;
    };

    explicit LocalMessagingService(std::filesystem::path folder,
                                   std::chrono::milliseconds inboxInterval = std::chrono::seconds(1));
    ~LocalMessagingService() override;

    MessagingTask<std::monostate> SubscribeAsync(const std::string& topic) override;
    MessagingTask<DependencyStatus> CheckAndFixDependenciesAsync() override;
    void AddMessageReceived(const void* key, MessageListener listener) override;
    void AddTokenReceived(const void* key, TokenListener listener) override;
    void RemoveListeners(const void* key) override;

    // The control surface. Any thread.
    void SetAnswer(Operation operation, Answer answer);
    // Ends every held task of `operation` with `answer` (which must not hold again).
    void ReleaseHeld(Operation operation, Answer answer);
    // Raises the message on the service's thread, or keeps it for the first listener. The
    // handle is ready once the listeners have run (or the message is waiting).
    std::shared_future<void> Deliver(Message message);
    // Looks into the inbox now instead of at the next tick.
    void CheckInboxNow();
    bool HasMessageListeners() const;
    // The topics subscribed to so far, in order.
    std::vector<std::string> Topics() const;
    // Empty when there is no inbox.
    std::filesystem::path InboxFolder() const { return inbox ? inbox->Folder() : std::filesystem::path(); }

    // Runs a job on the service's thread; tasks of a service in front of this one end there.
    TaskScheduler Scheduler() const;

private:
    // Ends `task` on the service's thread as `answer` says (not for Hold). `complete` ends it
    // as completed.
    template <typename T, typename Complete>
    void Settle(const MessagingTask<T>& task, const Answer& answer, const std::string& failure, Complete complete);
    void SettleSubscription(const MessagingTask<std::monostate>& task, const std::string& topic, const Answer& answer);
    void SettleCheck(const MessagingTask<DependencyStatus>& task, const Answer& answer);
    void Raise(const Message& message);
    // The inbox's delivery: raises the message on the service's thread and waits until its
    // listeners have run; false when nobody listened, so that its file stays for the next look.
    bool HandleFromInbox(const Message& message);
    void WatchInbox(std::chrono::milliseconds interval);

    // Hands jobs to the service's thread for tasks, which may outlive the service: once the
    // service is going, their late continuations are dropped instead of posted to a freed worker.
    struct Gate {
        std::mutex lock;
        engine::BackgroundWorker* worker = nullptr;
        void Post(std::function<void()> job);
    };

    // The service's thread: task ends, continuations, events.
    std::unique_ptr<engine::BackgroundWorker> worker;
    std::shared_ptr<Gate> gate;
    const std::string registrationToken;

    mutable std::mutex lock;
    Answer subscribeAnswer;
    Answer checkAnswer;
    std::vector<std::pair<MessagingTask<std::monostate>, std::string>> heldSubscriptions;
    std::vector<MessagingTask<DependencyStatus>> heldChecks;
    std::vector<std::pair<const void*, MessageListener>> messageListeners;
    std::vector<std::pair<const void*, TokenListener>> tokenListeners;
    std::deque<Message> waiting;
    std::vector<std::string> topics;

    std::optional<PushInbox> inbox;
    std::condition_variable watcherWake;
    bool stopping = false;
    bool checkNow = false;
    std::thread watcher;
};

}  // namespace kesto::sdk::messaging
