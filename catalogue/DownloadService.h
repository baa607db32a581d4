#pragma once

#include <string>

#include "catalogue/IDownloadService.h"
#include "engine/time/Routine.h"
#include "services/IRoutineService.h"

namespace kesto {

// The video downloader: one stepwise routine per DownloadVideo, run on the routine runner given
// at creation. The master passes itself, so transfers go on across scene loads. There is no time
// limit, retry, resume or cancellation. UI thread.
class DownloadService : public IDownloadService {
public:
    // The runner must outlive every transfer started here.
    explicit DownloadService(IRoutineService& routineService);

    void DownloadVideo(const std::string& url, const std::string& file, SuccessCallback OnSuccess, FailCallback OnFail,
                       ProgressCallback OnDownloading) override;

private:
    // One transfer. Its arguments are copied into the routine, so it depends on nothing of the
    // caller's once started.
    static engine::Routine Download(std::string url, std::string file, SuccessCallback OnSuccess, FailCallback OnFail,
                                    ProgressCallback OnDownloading);

    IRoutineService& routineService;
};

}  // namespace kesto
