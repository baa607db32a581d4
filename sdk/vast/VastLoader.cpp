/*
 * Runs one ad load as a state machine over a single transfer at a time. Start fetches the tag, and
 * Poll hands each finished transfer to the handler of its stage: a wrapper leads to another tag,
 * an inline ad to a video or a picture. URLs for errors, impressions and tracking gather in one
 * shared creative along the chain. A video is also written to disk, and there the write's
 * callback, not Poll, ends the load. Succeed and Fail are the two ends that call `done`.
 */
#include "sdk/vast/VastLoader.h"

#include <unistd.h>
#include <atomic>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/media/MediaFile.h"
#include "engine/store/Files.h"
#include "engine/time/Time.h"
#include "sdk/vast/VastBeacons.h"
#include "sdk/vast/VastMediaChoice.h"

namespace kesto::sdk::vast {

namespace {

constexpr const char* LOG_PREFIX = "[vast] ";

double Now() { return engine::Time::RealTimeSinceStart(); }

// A file name of its own for each video of this process.
std::filesystem::path MediaPath(const std::filesystem::path& folder, const VastMediaFile& media) {
    // The process id keeps two running apps apart and the counter keeps the videos of one run
    // apart, as in vast-4321-1.mp4 and vast-4321-2.mp4.
    static std::atomic<unsigned> counter{0};
    const char* extension = media.type == "video/webm" ? ".webm" : ".mp4";
    return folder / ("vast-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + extension);
}

// Accepts "image/jpg" too, a common misspelling of image/jpeg in tags.
bool IsPicture(const VastImage& image) {
    return image.type == "image/png" || image.type == "image/jpeg" || image.type == "image/jpg";
}

void Append(std::vector<std::string>& into, const std::vector<std::string>& more) {
    into.insert(into.end(), more.begin(), more.end());
}

}  // namespace

// Inside the body the plain name `request` means the parameter, which has already been moved from.
// The member has to be read through `this`.
VastLoader::VastLoader(VastLoadRequest request, Done done) : request(std::move(request)), done(std::move(done)) {
    creative = std::make_shared<VastCreative>();
    creative->context = this->request.context;
    creative->macros = this->request.macros;
}

// Cancelling here aborts a running transfer and drops `alive`, so a write that is still going
// cannot call back into a destroyed loader.
VastLoader::~VastLoader() { Cancel(); }

void VastLoader::Start() { FetchTag(request.tagUrl); }

// The context is written last, so a context key with the same name as an event field replaces it.
nlohmann::json VastLoader::TraceFields(nlohmann::json fields) const {
    for (const auto& [key, value] : request.context.items()) fields[key] = value;
    return fields;
}

// Loops are detected on the URL before its macros are filled. With a fresh [CACHEBUSTING] number
// in it, the same tag would look new every time.
void VastLoader::FetchTag(const std::string& url) {
    // Following a URL a second time would go round for ever: the chain counts as too long.
    if (!visited.insert(url).second) {
        Fail(VastError::WrapperLimit, "the wrapper chain comes back to " + url);
        return;
    }
    const std::string filled = VastMacros::Fill(url, request.macros);
    engine::Trace::Emit(
        TraceFields({{"ev", "vast"}, {"op", "request"}, {"url", filled}, {"depth", creative->wrapperDepth}}));
    stage = Stage::Tag;
    transfer = engine::WebRequest::Get(filled, engine::BodyKind::Text);
    // Every tag gets a full timeout of its own. At the default 5 s, a first tag and five wrapped
    // ones may take 30 s together.
    deadline = Now() + request.timeoutSeconds;
}

bool VastLoader::Poll() {
    if (stage == Stage::Finished) return true;
    // While the file is being written there is no transfer to watch, and the write's callback
    // moves the load on.
    if (!transfer || stage == Stage::Writing) return false;
    // A transfer that is done is handled even when the deadline has passed, so a slow frame does
    // not throw away an answer that arrived.
    if (!transfer->IsDone() && Now() >= deadline) {
        transfer->Abort();
        transfer.reset();
        if (stage == Stage::Tag) {
            Fail(VastError::WrapperTimeout,
                 "the tag did not answer within " + std::to_string(request.timeoutSeconds) + " s");
        } else if (stage == Stage::Media) {
            Fail(VastError::MediaTimeout, "the media file did not arrive in time");
        } else {
            Fail(VastError::CompanionGeneral, "the banner picture did not arrive in time");
        }
        return true;
    }
    if (!transfer->IsDone()) return false;
    switch (stage) {
        case Stage::Tag: OnTag(); break;
        case Stage::Media: OnMedia(); break;
        case Stage::Picture: OnPicture(); break;
        default: break;
    }
    // The stage is read after a handler that may have run `done`, so the loader has to outlive
    // that call.
    return stage == Stage::Finished;
}

void VastLoader::OnTag() {
    // Moving the transfer out leaves the member empty, ready for the next request that FetchTag or
    // OnInline may store in it.
    const auto answer = std::move(transfer);
    if (answer->Result() != engine::WebRequestResult::Success) {
        Fail(VastError::WrapperTimeout, "the tag " + answer->Url() + " is unavailable: " + answer->ErrorText());
        return;
    }
    const VastDocument::Parsed parsed = VastDocument::Parse(answer->Text());
    if (parsed.failure) {
        Fail(parsed.failure->error, parsed.failure->reason);
        return;
    }
    if (parsed.document.ads.empty()) {
        // With no ad there are no ad-level error URLs, so those at the root join the ones gathered
        // from earlier wrappers before Fail reports to them all.
        Append(creative->errors, parsed.document.errors);
        Fail(VastError::NoAdAfterWrapper, "the response holds no ad");
        return;
    }
    // One ad is shown at a time: the first of the response.
    const VastAd& ad = parsed.document.ads.front();
    // Gathered before the wrapper is followed, so a failure further down the chain is also
    // reported to this ad's error URLs.
    Append(creative->errors, ad.errors);
    Append(creative->impressions, ad.impressions);
    creative->tracking.insert(creative->tracking.end(), ad.tracking.begin(), ad.tracking.end());
    Append(creative->clickTracking, ad.clickTracking);
    if (!ad.wrapper) {
        OnInline(ad);
        return;
    }
    // Five wrappers are followed; a sixth raises the depth to 6 and ends the load.
    if (++creative->wrapperDepth > MAX_WRAPPERS) {
        Fail(VastError::WrapperLimit, "more than " + std::to_string(MAX_WRAPPERS) + " wrappers");
        return;
    }
    FetchTag(ad.adTagUri);
}

void VastLoader::OnInline(const VastAd& ad) {
    creative->adId = ad.id;
    engine::Trace::Emit(
        TraceFields({{"ev", "vast"}, {"op", "response"}, {"adId", ad.id}, {"depth", creative->wrapperDepth}}));
    // The first PNG or JPEG in document order is taken. If its fetch fails, the load fails; later
    // pictures are not tried.
    if (request.format == VastFormat::Image) {
        for (const VastImage& image : ad.images) {
            if (!IsPicture(image)) continue;
            creative->image = image;
            engine::Trace::Emit(
                TraceFields({{"ev", "vast"}, {"op", "media"}, {"url", image.url}, {"type", image.type}}));
            stage = Stage::Picture;
            transfer = engine::WebRequest::Get(image.url, engine::BodyKind::Picture);
            deadline = Now() + MEDIA_TIMEOUT_SECONDS;
            return;
        }
        Fail(VastError::Linearity, "the ad has no PNG or JPEG picture for a banner");
        return;
    }
    if (!ad.hasLinear) {
        Fail(VastError::Linearity, "the ad has no linear creative");
        return;
    }
    creative->duration = ad.duration;
    creative->skipOffset = ad.skipOffset;
    creative->clickThrough = ad.clickThrough;
    const auto chosen = VastMediaChoice::Choose(ad.mediaFiles, request.windowWidth, request.windowHeight);
    if (!chosen) {
        Fail(VastError::NoSupportedMedia,
             "none of the " + std::to_string(ad.mediaFiles.size()) + " media files is one the app plays");
        return;
    }
    creative->media = *chosen;
    StartMedia();
}

void VastLoader::StartMedia() {
    const VastMediaFile& media = creative->media;
    engine::Trace::Emit(TraceFields({{"ev", "vast"},
                                     {"op", "media"},
                                     {"url", media.url},
                                     {"type", media.type},
                                     {"width", media.width},
                                     {"height", media.height},
                                     {"bitrate", media.bitrate}}));
    stage = Stage::Media;
    // The size limit is 40 MiB (41,943,040 bytes).
    transfer = engine::WebRequest::Get(media.url, engine::BodyKind::Bytes, MAX_MEDIA_BYTES);
    deadline = Now() + MEDIA_TIMEOUT_SECONDS;
}

void VastLoader::OnMedia() {
    const auto answer = std::move(transfer);
    if (answer->Result() != engine::WebRequestResult::Success) {
        // This relies on the words "larger than" in the transfer's error text. If that wording
        // changes, a file over the limit is reported as 401 instead of 403.
        const bool tooLarge = answer->ErrorText().find("larger than") != std::string::npos;
        Fail(tooLarge ? VastError::NoSupportedMedia : VastError::MediaNotFound,
             "the media file " + answer->Url() + " could not be fetched: " + answer->ErrorText());
        return;
    }
    std::vector<std::uint8_t> bytes = answer->TakeBody();
    // The bytes are checked before anything is stored, so a body that is no video never reaches
    // the disk.
    if (auto video = engine::MediaFile::HoldsVideo(bytes); !video) {
        Fail(VastError::MediaDisplay, "the media file is no video the app plays: " + video.Error());
        return;
    }
    if (auto made = engine::Files::CreateDirectories(request.mediaFolder); !made) {
        Fail(VastError::LinearGeneral, made.Error());
        return;
    }
    creative->mediaPath = MediaPath(request.mediaFolder, creative->media);
    stage = Stage::Writing;
    // The callback holds only a weak reference and tests it before touching any member, because
    // `this` may be gone by the time the write ends.
    std::weak_ptr<bool> live = alive;
    engine::Files::WriteAllBytesInBackground(
        creative->mediaPath, std::move(bytes), [this, live](engine::Result<> written) {
            if (!live.lock()) return;
            if (!written) {
                creative->mediaPath.clear();
                Fail(VastError::LinearGeneral, "the media file could not be stored: " + written.Error());
                return;
            }
            Succeed();
        });
}

void VastLoader::OnPicture() {
    const auto answer = std::move(transfer);
    if (answer->Result() != engine::WebRequestResult::Success || !answer->Picture()) {
        Fail(VastError::CompanionGeneral,
             "the banner picture " + answer->Url() + " could not be fetched: " + answer->ErrorText());
        return;
    }
    creative->picture = answer->Picture();
    Succeed();
}

// The stage is final before `done` runs, so a Poll from inside the callback returns true. The
// creative is handed over and the loader keeps no reference.
void VastLoader::Succeed() {
    stage = Stage::Finished;
    alive.reset();
    if (done) done(std::move(creative), nullptr);
}

// The error URLs live in the creative, so they are fired before it is released. `failure` is a
// local: the pointer given to `done` is valid only during the call.
void VastLoader::Fail(VastError error, const std::string& reason) {
    stage = Stage::Finished;
    alive.reset();
    engine::Log::Info(std::string(LOG_PREFIX) + "no ad: " + reason + " (VAST error " + std::to_string(Code(error)) +
                      ")");
    VastBeacons::Fire("error", creative->errors, request.macros, request.context, Code(error));
    const VastFailure failure{error, reason};
    creative.reset();
    if (done) done(nullptr, &failure);
}

// Can be called at any stage, also after the end, when there is no transfer left to abort.
void VastLoader::Cancel() {
    if (transfer) transfer->Abort();
    transfer.reset();
    alive.reset();
    stage = Stage::Finished;
}

}  // namespace kesto::sdk::vast
