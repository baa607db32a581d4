/*
 * Gives one picture request the same face whether its URL names a local file or the network. Get
 * picks the source once: web_ is set for the network and stays empty for a file, and the query
 * methods branch on it. Files are read and decoded on a worker, and the outcome is posted back to
 * the main thread, where callers poll IsDone before taking Picture or ErrorText.
 */
#include "promo/PictureRequest.h"

#include "engine/core/BackgroundWorker.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/media/OutsidePicture.h"
#include "engine/net/WebRequest.h"
#include "engine/store/Files.h"
#include "promo/Loader.h"

namespace kesto::files {

using engine::WebRequest;
using engine::WebRequestResult;

namespace {

// One worker, made on first use, serves every file request.
engine::BackgroundWorker& Worker() {
    static engine::BackgroundWorker worker(engine::BackgroundWorker::FrameHold::UntilDone);
    return worker;
}

}  // namespace

std::shared_ptr<PictureRequest> PictureRequest::Get(const std::string& url, engine::PictureFit fit) {
    auto request = std::shared_ptr<PictureRequest>(new PictureRequest(url));
    if (Loader::FilePathOfUrl(url)) {
        ReadFileOnWorker(request, fit);
    } else {
        request->web_ = WebRequest::GetPicture(url, fit);
    }
    return request;
}

// Call it only for a URL that FilePathOfUrl accepts, as Get has checked: the result is
// dereferenced without a test.
void PictureRequest::ReadFileOnWorker(const std::shared_ptr<PictureRequest>& request, engine::PictureFit fit) {
    const std::filesystem::path file = *Loader::FilePathOfUrl(request->url_);
    // The worker holds the request only weakly: a request nobody waits for any more is not
    // kept alive by its read.
    std::weak_ptr<PictureRequest> weak = request;
    Worker().Post([weak, file, fit] {
        std::string error;
        engine::TexturePtr picture;
        if (const auto bytes = engine::Files::ReadAllBytes(file)) {
            if (auto decoded = engine::OutsidePicture::Decode(*bytes, fit)) {
                picture = std::make_shared<engine::Texture>(std::move(*decoded));
            } else {
                error = decoded.Error();
            }
        } else {
            error = "No such file: " + file.string();
        }
        // The request's fields are written on the main thread only, so the query methods can read
        // them there without a lock. If the request has gone by then, the result is dropped.
        engine::MainThreadQueue::Post([weak, picture = std::move(picture), error = std::move(error)]() mutable {
            const auto request = weak.lock();
            if (!request) return;
            request->filePicture_ = std::move(picture);
            request->fileError_ = std::move(error);
            request->fileDone_ = true;
        });
    });
}

bool PictureRequest::IsDone() const { return web_ ? web_->IsDone() : fileDone_; }

// A file has no progress in between: it reports 0 until its outcome arrives, then 1, even when the
// read failed.
float PictureRequest::Progress() const {
    if (web_) return web_->Progress();
    return fileDone_ ? 1.0f : 0.0f;
}

// Picture is also null while the request is still running, so IsDone has to be part of the test.
bool PictureRequest::Failed() const { return IsDone() && !Picture(); }

// A failed request always yields some text: when the source gives none, a sentence with the URL
// stands in.
std::string PictureRequest::ErrorText() const {
    if (!Failed()) return "";
    if (web_) return web_->ErrorText().empty() ? "No picture from " + url_ : web_->ErrorText();
    return fileError_.empty() ? "No picture in " + url_ : fileError_;
}

engine::TexturePtr PictureRequest::Picture() const {
    if (web_) return web_->Result() == WebRequestResult::Success ? web_->Picture() : nullptr;
    return filePicture_;
}

}  // namespace kesto::files
