#include "engine/core/MainThreadQueue.h"

#include <utility>

#include "engine/platform/FrameAnswer.h"

namespace kesto::engine {

namespace {

struct Posted {
    std::function<void()> work;
    // Work posted during a frame on the virtual clock is that frame's question.
    FrameAnswer answer;
};

std::mutex queueMutex;
std::vector<Posted> queue;

}  // namespace

void MainThreadQueue::Post(std::function<void()> work) {
    Posted posted{std::move(work), {}};
    posted.answer.Ask();
    std::lock_guard lock(queueMutex);
    queue.push_back(std::move(posted));
}

void MainThreadQueue::RunPending() {
    // While frames wait for work, what was posted during this frame waits for the next one: the
    // work that posts it is waited for after this frame, so it lands in the next frame however
    // quickly it was done, and in the same frame in every run.
    std::vector<Posted> batch;
    {
        std::lock_guard lock(queueMutex);
        std::vector<Posted> later;
        for (Posted& posted : queue) (posted.answer.TooSoon() ? later : batch).push_back(std::move(posted));
        queue.swap(later);
    }
    for (auto& posted : batch) posted.work();
}

void MainThreadQueue::Clear() {
    std::lock_guard lock(queueMutex);
    queue.clear();
}

}  // namespace kesto::engine
