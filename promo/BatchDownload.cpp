/*
 * Fetches a list of pictures as one routine and hands them over together, or reports the first
 * failure. Download passes a shared pointer to the batch into Run, which starts every request and
 * then waits for them one by one in URL order.
 */
#include "promo/BatchDownload.h"

#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "promo/PictureRequest.h"

namespace kesto::files {

using engine::Log;

// shared_from_this needs a batch already owned by a shared_ptr and throws otherwise.
engine::Routine BatchDownload::Download(ProgressCallback progress, CompleteCallback complete, ErrorCallback error) {
    return Run(shared_from_this(), std::move(progress), std::move(complete), std::move(error));
}

// Static, with the batch passed by value, so the suspended routine owns it instead of relying on a
// bare `this`.
engine::Routine BatchDownload::Run(std::shared_ptr<BatchDownload> self, ProgressCallback progress,
                                   CompleteCallback complete, ErrorCallback error) {
    std::vector<std::shared_ptr<PictureRequest>> requests;
    requests.reserve(self->_urls.size());
    for (std::size_t i = 0; i < self->_urls.size(); ++i) {
        requests.push_back(
            PictureRequest::Get(self->_urls[i], i < self->_fits.size() ? self->_fits[i] : engine::PictureFit{}));
    }

    std::vector<engine::TexturePtr> textures;
    textures.reserve(requests.size());
    // Waiting in order costs no extra time: if the pictures take 3, 1 and 2 s, the first wait
    // lasts 3 s and the other two are already done.
    for (std::size_t i = 0; i < requests.size(); ++i) {
        self->_current = static_cast<std::int32_t>(i);
        const auto& request = requests[i];
        if (!progress) {
            co_await request;
        } else {
            // A request that is already done gets no progress call. At 60 frames a second the
            // pause is about 0.17 s.
            while (!request->IsDone()) {
                co_await engine::WaitForSeconds(10 * engine::Time::DeltaTime());
                progress(request->Progress());
            }
        }
        // A picture that arrived but does not decode is as useless as one that never came.
        if (request->Failed()) {
            const std::string text = request->ErrorText();
            Log::Info("[download] " + self->_urls[i] + " error: " + text);
            if (error) error(text);
            co_return;
        }
        textures.push_back(request->Picture());
    }
    // An empty URL list comes straight here and completes with no pictures.
    if (complete) complete(textures);
}

}  // namespace kesto::files
