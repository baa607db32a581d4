#include "engine/core/BackgroundWorker.h"

#include <future>

#include "engine/platform/FrameGate.h"

namespace kesto::engine {

BackgroundWorker::~BackgroundWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    if (hold_ == FrameHold::UntilDone) FrameGate::Release(this);
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void BackgroundWorker::Post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        jobs_.push_back(std::move(job));
        HoldFrames();
        if (!thread_.joinable()) thread_ = std::thread(&BackgroundWorker::Run, this);
    }
    wake_.notify_one();
}

void BackgroundWorker::Finish() {
    std::promise<void> reached;
    {
        std::lock_guard lock(mutex_);
        // Nothing ever ran, or the worker is going away: there is nothing to wait for.
        if (stopping_ || !thread_.joinable()) return;
        jobs_.push_back([&reached] { reached.set_value(); });
    }
    wake_.notify_one();
    reached.get_future().wait();
}

void BackgroundWorker::Run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            // The job that just ran has posted its result: an idle worker lets the frames go on.
            ReleaseFramesWhenIdle();
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

void BackgroundWorker::HoldFrames() {
    if (hold_ == FrameHold::UntilDone) FrameGate::Hold(this, GateWait::UntilReleased);
}

void BackgroundWorker::ReleaseFramesWhenIdle() {
    if (hold_ == FrameHold::UntilDone && jobs_.empty()) FrameGate::Release(this);
}

}  // namespace kesto::engine
