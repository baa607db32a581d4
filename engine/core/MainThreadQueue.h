#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace kesto::engine {

// Work that other threads hand to the UI thread (SDK callbacks, finished background work). The
// frame loop runs it in its own phase, in the order posted.
class MainThreadQueue {
public:
    // Any thread.
    static void Post(std::function<void()> work);
    // UI thread only: runs everything posted before this call; work posted meanwhile waits for
    // the next call. While frames wait for work (headless, virtual clock), work posted during
    // the current frame waits for the next frame's call too.
    static void RunPending();
    static void Clear();
};

}  // namespace kesto::engine
