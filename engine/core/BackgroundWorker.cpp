#include "engine/core/BackgroundWorker.h"

#include <future>

namespace kesto::engine {

BackgroundWorker::~BackgroundWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void BackgroundWorker::Post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        jobs_.push_back(std::move(job));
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
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

}  // namespace kesto::engine
