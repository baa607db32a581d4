#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/net/TransferProgress.h"

namespace kesto {

// Fetches a video's bytes from the content server. UI thread.
class IDownloadService {
public:
    // The whole response body, handed over: a large video is moved on, never copied.
    using SuccessCallback = std::function<void(std::vector<std::uint8_t> bytes)>;
    // The HTTP client's error text.
    using FailCallback = std::function<void(const std::string& error)>;
    // How much has arrived: the fraction when the server announced a length, else the bytes
    // received.
    using ProgressCallback = std::function<void(const engine::TransferProgress& progress)>;

    virtual ~IDownloadService() = default;

    // Starts the transfer and returns at once. Exactly one of OnSuccess and OnFail runs at its
    // end; any callback may be empty and is then skipped.
    virtual void DownloadVideo(const std::string& url, SuccessCallback OnSuccess, FailCallback OnFail,
                               ProgressCallback OnDownloading) = 0;
};

}  // namespace kesto
