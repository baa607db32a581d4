#include "catalogue/DownloadService.h"

#include <utility>

#include "engine/core/Trace.h"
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
        if (OnDownloading) OnDownloading(request->Progress());
    }
    // A bytes request has no decoding step, so anything but success is a transfer that failed.
    if (request->Result() != WebRequestResult::Success) {
        TraceDownload("fail", url);
        if (OnFail) OnFail(request->ErrorText());
        co_return;
    }
    TraceDownload("success", url);
    if (OnSuccess) OnSuccess(request->TakeBody());
}

}  // namespace kesto
