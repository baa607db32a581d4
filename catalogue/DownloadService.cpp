#include "catalogue/DownloadService.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/Trace.h"
#include "engine/media/MediaFile.h"
#include "engine/net/WebRequest.h"
#include "engine/store/Files.h"
#include "engine/store/StagedFile.h"

namespace kesto {

using engine::WebRequest;
using engine::WebRequestResult;

namespace {

// Marks the start and the end of a transfer in the trace; progress stays out of it, it would
// add an event to every frame of a long download.
void TraceDownload(const char* op, const std::string& url) {
    engine::Trace::Emit([&] { return engine::Trace::Json{{"ev", "download"}, {"op", op}, {"url", url}}; });
}

// Why a finished request is not the whole video, or empty when it is. Only a whole answer of 200
// is; a part of the file (206), no content (204) or a redirect that was not followed would
// otherwise be kept as the video and fail every play. A body shorter than its announced length
// already failed as a transfer.
std::string WhyNotWhole(const WebRequest& request) {
    if (request.Result() != WebRequestResult::Success) return request.ErrorText();
    if (request.Status() != 200) return "HTTP " + std::to_string(request.Status()) + " is not the whole video";
    return {};
}

// The finished file, before it replaces the stored one: an error page served with 200 would
// otherwise be kept as the video. Runs on the file-writing thread.
engine::Result<> OpensAsVideo(const std::filesystem::path& file) {
    if (auto video = engine::MediaFile::HoldsVideo(file.string()); !video) {
        return engine::Failure{"the answer is not a video: " + video.Error()};
    }
    return {};
}

}  // namespace

DownloadService::DownloadService(IRoutineService& routineService) : routineService(routineService) {}

void DownloadService::DownloadVideo(const std::string& url, const std::string& file, SuccessCallback OnSuccess,
                                    FailCallback OnFail, ProgressCallback OnDownloading) {
    routineService.StartRoutine(Download(url, file, std::move(OnSuccess), std::move(OnFail), std::move(OnDownloading),
                                         generation, *generation));
}

void DownloadService::CancelAll() { ++*generation; }

engine::Routine DownloadService::Download(std::string url, std::string file, SuccessCallback OnSuccess,
                                          FailCallback OnFail, ProgressCallback OnDownloading,
                                          std::shared_ptr<const int> generation, int started) {
    TraceDownload("start", url);
    const auto request = WebRequest::Download(url, file);
    const auto cancelled = [generation, started] { return *generation != started; };
    // Progress comes after each frame's wait, so a request already done at the first check
    // reports none, and the last report is made in the frame the request is found done.
    while (!request->IsDone()) {
        co_await engine::NextFrame{};
        if (cancelled()) {
            request->Abort();
            TraceDownload("cancel", url);
            co_return;
        }
        if (OnDownloading) OnDownloading(request->Transferred());
    }
    if (cancelled()) {
        TraceDownload("cancel", url);
        co_return;
    }
    if (const std::string error = WhyNotWhole(*request); !error.empty()) {
        TraceDownload("fail", url);
        if (OnFail) OnFail(error);
        co_return;
    }
    // Probing the file and flushing it to the disk take longer than a frame: they run on the
    // file-writing thread, and the outcome comes back in a later frame.
    engine::Files::CommitInBackground(
        request->TakeFile(), OpensAsVideo,
        [url, OnSuccess = std::move(OnSuccess), OnFail = std::move(OnFail), cancelled](engine::Result<> stored) {
            if (cancelled()) {
                TraceDownload("cancel", url);
                return;
            }
            TraceDownload(stored ? "success" : "fail", url);
            if (stored && OnSuccess) OnSuccess();
            if (!stored && OnFail) OnFail(stored.Error());
        });
}

}  // namespace kesto
