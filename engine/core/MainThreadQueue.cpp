/*
 * Passes work between threads through one vector guarded by a mutex.
 */
#include "engine/core/MainThreadQueue.h"

namespace kesto::engine {

namespace {
std::mutex queueMutex;
std::vector<std::function<void()>> queue;
}  // namespace

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard lock(queueMutex);
    queue.push_back(std::move(work));
}

void MainThreadQueue::RunPending() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(queueMutex);
        // Swapping lets the work run without the lock, so a job may itself call Post without
        // deadlocking.
        batch.swap(queue);
    }
    for (auto& work : batch) work();
}

void MainThreadQueue::Clear() {
    std::lock_guard lock(queueMutex);
    queue.clear();
}

}  // namespace kesto::engine
