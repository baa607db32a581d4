#include "engine/core/MainThreadQueue.h"

#include <cstdint>
#include <utility>

#include "engine/platform/FrameGate.h"
#include "engine/time/Time.h"

namespace kesto::engine {

namespace {

struct Posted {
    std::function<void()> work;
    // The frame it was posted in (or after, during the wait before the next one).
    std::int64_t frame = 0;
};

std::mutex queueMutex;
std::vector<Posted> queue;

}  // namespace

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard lock(queueMutex);
    queue.push_back({std::move(work), Time::FrameCount()});
}

void MainThreadQueue::RunPending() {
    // While frames wait for work, what was posted during this frame waits for the next one: the
    // work that posts it is waited for after this frame, so it lands in the next frame however
    // quickly it was done, and in the same frame in every run.
    const bool onlyEarlierFrames = FrameGate::FramesWaitForWork();
    const std::int64_t thisFrame = Time::FrameCount();
    std::vector<Posted> batch;
    {
        std::lock_guard lock(queueMutex);
        if (!onlyEarlierFrames) {
            batch.swap(queue);
        } else {
            std::vector<Posted> later;
            for (Posted& posted : queue) (posted.frame < thisFrame ? batch : later).push_back(std::move(posted));
            queue.swap(later);
        }
    }
    for (auto& posted : batch) posted.work();
}

void MainThreadQueue::Clear() {
    std::lock_guard lock(queueMutex);
    queue.clear();
}

}  // namespace kesto::engine
