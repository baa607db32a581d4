#include "engine/net/ReachabilityProbe.h"

#include <curl/curl.h>

#include <filesystem>
#include <memory>

#include "engine/net/HttpClientPolicy.h"

namespace kesto::engine {

namespace {

// Called by libcurl while it connects; a nonzero answer abandons the connection, so that the
// app's exit never waits for a slow server.
int AbandonWhenStopping(void* stopping, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(stopping)->load() ? 1 : 0;
}

}  // namespace

ReachabilityProbe::ReachabilityProbe(std::string url, std::chrono::milliseconds period)
    : url_(std::move(url)), period_(period) {
    // Made once for the process on this thread, before any transfer thread uses libcurl.
    HttpClientPolicy::InitialiseLibrary();
    thread_ = std::thread([this] { Run(); });
}

ReachabilityProbe::~ReachabilityProbe() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

NetworkReachability ReachabilityProbe::Current() const {
    return reachable_ ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

void ReachabilityProbe::Run() {
    while (!stopping_) {
        const bool connects = Connects();
        if (stopping_) return;
        reachable_ = connects;
        ++probes_;
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, period_, [this] { return stopping_.load(); });
    }
}

bool ReachabilityProbe::Connects() {
    // Content served from the local disk is there as long as its folder is.
    if (const auto local = HttpClientPolicy::AllowedLocalFile(url_)) {
        std::error_code error;
        return std::filesystem::is_directory(*local, error);
    }
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), &curl_easy_cleanup);
    if (!handle) return false;
    CURL* curl = handle.get();
    HttpClientPolicy::Apply(curl, url_);
    curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(CONNECT_TIMEOUT.count()));
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &AbandonWhenStopping);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stopping_);
    return curl_easy_perform(curl) == CURLE_OK;
}

}  // namespace kesto::engine
