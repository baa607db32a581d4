#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/PictureFit.h"
#include "engine/media/Texture.h"
#include "engine/time/Routine.h"

namespace kesto::files {

// Many pictures at once: every request starts together and the results are collected in URL
// order, so the batch takes about as long as its slowest picture. URLs are http(s) or "file:"
// URLs of the promo cache folder. Make it with std::make_shared: the routine keeps it alive.
// UI thread.
class BatchDownload : public std::enable_shared_from_this<BatchDownload> {
public:
    using ProgressCallback = std::function<void(float)>;
    using CompleteCallback = std::function<void(const std::vector<engine::TexturePtr>&)>;
    using ErrorCallback = std::function<void(const std::string&)>;

    // `fits[i]`, where given, is the box picture i is drawn in: a larger one is kept scaled down
    // to fit it.
    explicit BatchDownload(std::vector<std::string> urls, std::vector<engine::PictureFit> fits = {})
        : _urls(std::move(urls)), _fits(std::move(fits)) {}

    // A stepwise routine to start on a component. `progress` (may be empty) receives 0..1 of the
    // picture being waited for, every 10 frame durations; `complete` receives every picture in
    // URL order; `error` receives the error text of the first picture, in URL order, that
    // failed to arrive or to decode, and then neither `complete` nor anything else is called.
    engine::Routine Download(ProgressCallback progress, CompleteCallback complete, ErrorCallback error);

    // The index of the picture being waited for.
    std::int32_t _current = 0;
    std::vector<std::string> _urls;
    std::vector<engine::PictureFit> _fits;

private:
    static engine::Routine Run(std::shared_ptr<BatchDownload> self, ProgressCallback progress,
                               CompleteCallback complete, ErrorCallback error);
};

}  // namespace kesto::files
