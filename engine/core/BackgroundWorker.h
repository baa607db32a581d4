#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kesto::engine {

// One thread that runs jobs in the order posted (resource loads, decoding, analytics sends). It
// starts with the first job; destroying it lets the running job finish, drops the rest and joins
// the thread.
class BackgroundWorker {
public:
    BackgroundWorker() = default;
    ~BackgroundWorker();
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    // Any thread.
    void Post(std::function<void()> job);
    // Returns once every job posted before has run. Any thread but the worker's own.
    void Finish();

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace kesto::engine
