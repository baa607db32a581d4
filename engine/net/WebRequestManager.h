#pragma once

#include <cstddef>
#include <memory>

namespace kesto::engine {

class WebRequest;
class WebTransfer;

// Runs every web request's transfer on one background thread (a curl multi handle) and hands
// the results to the UI thread. The thread starts with the first request.
class WebRequestManager {
public:
    // UI thread, once per frame: moves progress and finished results into the requests and
    // emits {"ev":"http",...} for each request that ended.
    static void Poll();

    // Aborts every transfer and stops the thread; unfinished requests end with a connection
    // error. Safe to call twice; a later request starts the thread again. Also run at exit.
    static void Shutdown();

    // Requests not yet seen to end by Poll. UI thread.
    static std::size_t ActiveCount();

private:
    friend class WebRequest;
    static void Start(const std::shared_ptr<WebRequest>& request);
    static void Cancel(const std::shared_ptr<WebTransfer>& transfer);
};

}  // namespace kesto::engine
