#include "catalogue/DownloadService.h"

#include <utility>

#include "engine/core/Trace.h"
#include "engine/media/MediaFile.h"
#include "engine/net/WebRequest.h"

namespace kesto {

using engine::WebRequest;
using engine::WebRequestResult;

namespace {

// Marks the start and the end of a transfer in the trace; progress stays out of it, it would
// add an event to every frame of a long download.
void TraceDownload(const char* op, const std::string& url) {
    engine::Trace::Emit([&] { return engine::Trace::Json{{"ev", "download"}, {"op", op}, {"url", url}}; });
}

// Succeeds when a finished request is the video, else says why not. Only a whole answer of 200
// whose body opens as a video is; a part of the file (206), no content (204), a redirect that was
// not followed or an error page served with 200 would otherwise be kept as the video and fail
// every play. A body shorter than its announced length already failed as a transfer.
engine::Result<> CheckIsVideo(const WebRequest& request) {
    if (request.Result() != WebRequestResult::Success) return engine::Failure{request.ErrorText()};
    if (request.Status() != 200) {
        return engine::Failure{"HTTP " + std::to_string(request.Status()) + " is not the whole video"};
    }
    if (auto video = engine::MediaFile::HoldsVideo(request.Body()); !video) {
        return engine::Failure{"the answer is not a video: " + video.Error()};
    }
    return {};
}

}  // namespace

DownloadService::DownloadService(IRoutineService& routineService) : routineService(routineService) {}

void DownloadService::DownloadVideo(const std::string& url, SuccessCallback OnSuccess, FailCallback OnFail,
                                    ProgressCallback OnDownloading) {
    routineService.StartRoutine(Download(url, std::move(OnSuccess), std::move(OnFail), std::move(OnDownloading)));
}

engine::Routine DownloadService::Download(std::string url, SuccessCallback OnSuccess, FailCallback OnFail,
                                          ProgressCallback OnDownloading) {
    TraceDownload("start", url);
    const auto request = WebRequest::Get(url);
    // Progress comes after each frame's wait, so a request already done at the first check
    // reports none, and the last report is made in the frame the request is found done.
    while (!request->IsDone()) {
        co_await engine::NextFrame{};
        if (OnDownloading) OnDownloading(request->Transferred());
    }
    if (const auto video = CheckIsVideo(*request); !video) {
        TraceDownload("fail", url);
        if (OnFail) OnFail(video.Error());
        co_return;
    }
    TraceDownload("success", url);
    if (OnSuccess) OnSuccess(request->TakeBody());
}

}  // namespace kesto
