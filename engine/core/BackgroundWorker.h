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
    // Whether a frame on the virtual clock waits for the worker's jobs. A worker whose results
    // are due at once (a picture the screen is waiting for) holds the frame gate from a job's
    // posting until the queue is empty, so a headless run shows the result after the same number
    // of frames however long the job took; a job must then post its result before it returns.
    enum class FrameHold { None, UntilDone };

    explicit BackgroundWorker(FrameHold hold = FrameHold::None) : hold_(hold) {}
    ~BackgroundWorker();
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    // Any thread.
    void Post(std::function<void()> job);
    // Returns once every job posted before has run. Any thread but the worker's own.
    void Finish();

private:
    void Run();
    // With the worker's lock held.
    void HoldFrames();
    void ReleaseFramesWhenIdle();

    const FrameHold hold_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace kesto::engine
