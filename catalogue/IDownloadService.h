#pragma once

#include <functional>
#include <string>

#include "engine/net/TransferProgress.h"

namespace kesto {

// Stores a video from the content server in the app's storage. UI thread.
class IDownloadService {
public:
    // The video is stored at the file given.
    using SuccessCallback = std::function<void()>;
    // Why not: the HTTP client's error text, the answer that is not a video, or the failed write.
    using FailCallback = std::function<void(const std::string& error)>;
    // How much has arrived: the fraction when the server announced a length, else the bytes
    // received.
    using ProgressCallback = std::function<void(const engine::TransferProgress& progress)>;

    virtual ~IDownloadService() = default;

    // Starts the transfer of `url` into `file` and returns at once; `file`'s folder must exist.
    // The body goes to a temporary file beside `file` as it arrives, so no video is ever held in
    // memory, and replaces `file` only once it came whole and opens as a video. Exactly one of
    // OnSuccess and OnFail runs at the end; any callback may be empty and is then skipped.
    virtual void DownloadVideo(const std::string& url, const std::string& file, SuccessCallback OnSuccess,
                               FailCallback OnFail, ProgressCallback OnDownloading) = 0;
};

}  // namespace kesto
