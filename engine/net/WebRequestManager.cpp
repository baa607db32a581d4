/*
 * Carries requests between the UI thread and one network thread that drives a curl multi handle.
 * Start and Cancel queue transfers under the mutex and wake the thread; its loop takes the queues,
 * opens or aborts transfers, lets curl work and completes those that finished. Results go back
 * through the transfer object itself, which Poll reads by refreshing each active request. Stopping
 * sets a flag, joins the thread and only then frees the multi handle, and a later Start can create
 * both again.
 */
#include "engine/net/WebRequestManager.h"

#include "engine/platform/FrameGate.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/net/HttpClientPolicy.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebTransfer.h"

namespace kesto::engine {

namespace {

constexpr const char* ABORTED = "Request aborted";
// The thread sleeps in curl until a socket is ready, a new request wakes it, or this passes.
constexpr int IDLE_WAIT_MS = 1000;

using TransferPtr = std::shared_ptr<WebTransfer>;

struct ManagerState {
    // Guards the thread, the multi handle and the hand-over lists.
    std::mutex mutex;
    std::thread thread;
    // Made by EnsureThread and freed by StopThread after the join; in between, other threads only
    // wake it.
    CURLM* multi = nullptr;
    bool stopping = false;
    std::vector<TransferPtr> pendingStarts;
    std::vector<TransferPtr> pendingAborts;

    // UI thread only: every request not yet seen to end.
    std::vector<std::shared_ptr<WebRequest>> active;

    ~ManagerState();
};

void StopThread(ManagerState& state);

// Destroying a std::thread that is still joinable terminates the process, so it is joined first.
ManagerState::~ManagerState() { StopThread(*this); }

ManagerState& State() {
    static ManagerState state;
    return state;
}

void EndAll(CURLM* multi, std::unordered_map<CURL*, TransferPtr>& running, std::vector<TransferPtr>& notStarted) {
    for (auto& [handle, transfer] : running) {
        curl_multi_remove_handle(multi, handle);
        transfer->CompleteWithError(ABORTED);
    }
    running.clear();
    for (auto& transfer : notStarted) transfer->CompleteWithError(ABORTED);
    notStarted.clear();
}

void StartTransfers(CURLM* multi, std::vector<TransferPtr>& starts, std::unordered_map<CURL*, TransferPtr>& running) {
    for (auto& transfer : starts) {
        CURL* handle = transfer->Open();
        if (!handle) continue;
        if (curl_multi_add_handle(multi, handle) != CURLM_OK) {
            transfer->CompleteWithError("Could not start the transfer");
            continue;
        }
        // The map finds the transfer for a handle that curl reports, and its shared pointer keeps
        // the transfer alive while curl uses that handle.
        running.emplace(handle, transfer);
    }
    starts.clear();
}

void AbortTransfers(CURLM* multi, std::vector<TransferPtr>& aborts, std::unordered_map<CURL*, TransferPtr>& running) {
    for (auto& transfer : aborts) {
        const auto found = running.find(transfer->Handle());
        // A transfer that finished before its abort was handled is no longer in the map and keeps
        // the outcome it has.
        if (found == running.end()) continue;
        curl_multi_remove_handle(multi, found->first);
        transfer->CompleteWithError(ABORTED);
        running.erase(found);
    }
    aborts.clear();
}

void CompleteFinished(CURLM* multi, std::unordered_map<CURL*, TransferPtr>& running) {
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        // The message dies with the removal of its handle: read it first.
        CURL* handle = message->easy_handle;
        const CURLcode code = message->data.result;
        curl_multi_remove_handle(multi, handle);
        const auto found = running.find(handle);
        if (found == running.end()) continue;
        found->second->Complete(code);
        running.erase(found);
    }
}

// The network thread: all curl work happens here, so the UI thread never waits on a socket.
void RunNetworkThread(ManagerState& state, CURLM* multi) {
    std::unordered_map<CURL*, TransferPtr> running;
    std::vector<TransferPtr> starts;
    std::vector<TransferPtr> aborts;
    for (;;) {
        bool stopping = false;
        {
            std::lock_guard lock(state.mutex);
            // Swapping keeps the lock short: the local lists were cleared in the last pass, so the
            // shared ones are left empty.
            starts.swap(state.pendingStarts);
            aborts.swap(state.pendingAborts);
            stopping = state.stopping;
        }
        if (stopping) {
            EndAll(multi, running, starts);
            return;
        }
        StartTransfers(multi, starts, running);
        // Starts go first, so a request started and aborted within one pass is already in the map
        // when its abort looks for it; the other way round the abort would be lost and the
        // transfer would run on.
        AbortTransfers(multi, aborts, running);
        int stillRunning = 0;
        curl_multi_perform(multi, &stillRunning);
        CompleteFinished(multi, running);
        // A wakeup sent while the loop was busy makes this call return at once, so a request
        // queued after the swap does not wait out the 1000 ms.
        curl_multi_poll(multi, nullptr, 0, IDLE_WAIT_MS, nullptr);
    }
}

// With the lock held.
bool EnsureThread(ManagerState& state) {
    if (state.thread.joinable()) return true;
    HttpClientPolicy::InitialiseLibrary();
    state.multi = curl_multi_init();
    if (!state.multi) {
        Log::Error("Web requests unavailable: could not create the transfer set");
        return false;
    }
    state.stopping = false;
    state.thread = std::thread(RunNetworkThread, std::ref(state), state.multi);
    return true;
}

void StopThread(ManagerState& state) {
    {
        std::lock_guard lock(state.mutex);
        if (!state.thread.joinable()) return;
        state.stopping = true;
        curl_multi_wakeup(state.multi);
    }
    // Joined without the lock: the thread must take the mutex to see stopping, so holding it here
    // would deadlock.
    state.thread.join();
    std::lock_guard lock(state.mutex);
    curl_multi_cleanup(state.multi);
    state.multi = nullptr;
    state.stopping = false;
}

}  // namespace

void WebRequestManager::Start(const std::shared_ptr<WebRequest>& request) {
    auto& state = State();
    {
        std::lock_guard lock(state.mutex);
        if (EnsureThread(state)) {
            state.pendingStarts.push_back(request->transfer_);
            curl_multi_wakeup(state.multi);
        } else {
            // The request still joins the active list below, so polling delivers this failure like
            // any other outcome.
            request->transfer_->CompleteWithError("Web requests are unavailable");
        }
    }
    state.active.push_back(request);
    request->HoldFirstFrame();
}

void WebRequestManager::Cancel(const std::shared_ptr<WebTransfer>& transfer) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.thread.joinable()) return;
    state.pendingAborts.push_back(transfer);
    curl_multi_wakeup(state.multi);
}

void WebRequestManager::Poll() {
    auto& active = State().active;
    // By index: an ending request's trace listeners may start new requests meanwhile.
    for (std::size_t i = 0; i < active.size(); ++i) {
        // A copy, not a reference: a request started during Refresh can make the vector
        // reallocate.
        const std::shared_ptr<WebRequest> request = active[i];
        request->Refresh();
    }
    std::erase_if(active, [](const auto& request) { return request->IsDone(); });
    // Transfers off the frame schedule run on real time: a frame on the virtual clock gives
    // them a real frame's time (requests on the schedule hold the gate themselves).
    static const char holder = 0;
    const bool paced =
        std::any_of(active.begin(), active.end(), [](const auto& request) { return !request->OnSchedule(); });
    if (paced) FrameGate::Hold(&holder, GateWait::RealFramePace);
    else FrameGate::Release(&holder);
}

void WebRequestManager::Shutdown() {
    auto& state = State();
    StopThread(state);
    for (auto& request : state.active) request->EndByShutdown();
    state.active.clear();
}

std::size_t WebRequestManager::ActiveCount() {
    const auto& active = State().active;
    // An aborted request is done at once but stays listed until the next Poll, so it is left out
    // of the count.
    return static_cast<std::size_t>(
        std::count_if(active.begin(), active.end(), [](const auto& request) { return !request->IsDone(); }));
}

}  // namespace kesto::engine
