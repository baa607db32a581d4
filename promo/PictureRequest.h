#pragma once

#include <memory>
#include <string>

#include "engine/media/PictureFit.h"
#include "engine/media/Texture.h"
#include "engine/time/AsyncOperation.h"

namespace kesto::engine {
class WebRequest;
}

namespace kesto::files {

// One picture to fetch and decode: over HTTP(S) through a web request, or from the device for
// a "file:" URL of the promo cache folder, read and decoded on a worker thread. Either way it is
// a picture from outside: decoded off the UI thread, refused past the pixel limit, and scaled
// down to the box it is drawn in. It ends once, done with a picture or failed with an error
// text. UI thread.
class PictureRequest final : public engine::AsyncOperation {
public:
    // Starts at once; a picture larger than `fit` is kept scaled down to fit it.
    static std::shared_ptr<PictureRequest> Get(const std::string& url, engine::PictureFit fit = {});

    bool IsDone() const override;
    // 0..1 of the transfer; a file reports 0 until it is done, then 1.
    float Progress() const;
    // Done without a picture: no connection, an HTTP error status, no such file, or bytes that
    // are no picture.
    bool Failed() const;
    // Why it failed; empty otherwise.
    std::string ErrorText() const;
    // The decoded picture once done; null when it failed.
    engine::TexturePtr Picture() const;
    const std::string& Url() const { return url_; }

private:
    explicit PictureRequest(std::string url) : url_(std::move(url)) {}
    static void ReadFileOnWorker(const std::shared_ptr<PictureRequest>& request, engine::PictureFit fit);

    std::string url_;
    std::shared_ptr<engine::WebRequest> web_;
    // A file read: set on the UI thread when the worker's result arrives.
    bool fileDone_ = false;
    std::string fileError_;
    engine::TexturePtr filePicture_;
};

}  // namespace kesto::files
