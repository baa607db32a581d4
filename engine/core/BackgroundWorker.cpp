#include "engine/core/BackgroundWorker.h"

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
