/*
 * Passes the request between processes as a signal: the handler only sets a flag, which Take reads
 * and clears in one step, so several signals before a Take count as one request.
 */
#include "engine/platform/InstanceFront.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace kesto::engine {

namespace {

constexpr int FRONT_SIGNAL = SIGUSR1;
// Written by the signal handler, so a lock-free atomic and nothing else.
std::atomic<bool> requested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnFrontSignal(int) { requested.store(true); }

}  // namespace

void InstanceFront::Listen() {
    struct sigaction action {};
    action.sa_handler = &OnFrontSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(FRONT_SIGNAL, &action, nullptr);
}

bool InstanceFront::Ask(pid_t owner) {
    // kill would take 0 or a negative id as a group of processes.
    if (owner <= 1 || owner == getpid()) return false;
    return kill(owner, FRONT_SIGNAL) == 0;
}

bool InstanceFront::Take() { return requested.exchange(false); }

}  // namespace kesto::engine
