#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/media/PictureFit.h"
#include "engine/media/Texture.h"
#include "engine/net/HttpValidators.h"
#include "engine/net/TransferProgress.h"
#include "engine/net/TransferSchedule.h"
#include "engine/platform/FrameAnswer.h"
#include "engine/store/StagedFile.h"
#include "engine/time/AsyncOperation.h"

namespace kesto::engine {

class WebTransfer;
struct WebOutcome;

// What the caller wants of the body: the bytes as they came, text, or a decoded picture.
enum class BodyKind { Bytes, Text, Picture };

enum class WebRequestResult {
    InProgress,
    Success,
    // Unreachable host, DNS failure, reset, connection-phase timeout, a stall, a body shorter than its
    // Content-Length, a text or picture body past MAX_DECODED_BODY_BYTES, a body that could not be
    // written to its file (the disk full, the file-size limit), or an abort.
    ConnectionError,
    // The server answered with a status of 400 or above.
    ProtocolError,
    // The transfer succeeded but a picture body could not be decoded, or was past the pixel
    // limit for pictures from outside.
    DecodeError,
};

// One HTTP GET. The transfer runs on the network thread; what this object shows changes only
// when WebRequestManager::Poll runs on the UI thread (once per frame), so a routine sees one
// consistent state for a whole frame. A request started while frames wait for work (a headless
// run on the virtual clock) shows its progress and outcome on a TransferSchedule, in the same
// frames in every run. All members: UI thread.
class WebRequest final : public AsyncOperation {
public:
    // Text and picture bodies are read into memory whole and then parsed or decoded, so a body
    // past this size fails as a connection error, however much the server announced. Byte bodies
    // are bounded by memory only; a body of any size goes to a file (Download).
    static constexpr std::size_t MAX_DECODED_BODY_BYTES = 32u << 20;

    // Starts the transfer at once. The manager keeps the request alive until it ends, so a
    // caller may drop it and still have the transfer finish.
    // A body past `maxBodyBytes` fails as a connection error "The body is larger than N bytes"
    // (0: the kind's own bound, MAX_DECODED_BODY_BYTES for text and pictures, none for bytes).
    static std::shared_ptr<WebRequest> Get(const std::string& url, BodyKind kind = BodyKind::Bytes,
                                           std::size_t maxBodyBytes = 0);
    // A GET for a picture from outside (BodyKind::Picture): it is decoded off the UI thread, a
    // picture past OutsidePicture's pixel limit is refused as a decode error before anything is
    // allocated for it, and one larger than `fit` is scaled down to fit it.
    static std::shared_ptr<WebRequest> GetPicture(const std::string& url, PictureFit fit);
    // A GET that asks for the body only if it changed since `cached` (the validators of the copy
    // the caller holds): an unchanged body ends as a success with status NOT_MODIFIED and no
    // body. Empty validators make it a plain Get.
    static std::shared_ptr<WebRequest> GetIfChanged(const std::string& url, BodyKind kind,
                                                    const HttpValidators& cached);
    static constexpr long NOT_MODIFIED = 304;
    // A GET for a body of any size (a video): it is written to a temporary file beside `target`
    // as it arrives, so memory holds none of it and the write overlaps the transfer. `target`'s
    // folder must exist. On success TakeFile() gives the whole body, not yet in place; otherwise
    // the temporary is gone. An error page stays in memory (Body), within MAX_DECODED_BODY_BYTES.
    static std::shared_ptr<WebRequest> Download(const std::string& url, const std::filesystem::path& target);

    // A transfer that receives nothing for this long fails as a connection error; a slow one
    // that keeps receiving goes on for as long as it takes. Applies to requests started later.
    static void SetStallTimeout(std::chrono::seconds timeout);
    static std::chrono::seconds StallTimeout();
    static constexpr std::chrono::seconds DEFAULT_STALL_TIMEOUT{30};

    bool IsDone() const override { return done_; }
    // 0..1 of the announced size; 0 while the size is unknown; 1 once succeeded. Never falls.
    float Progress() const { return progress_; }
    // Bytes received so far and the announced size, if any: what to show when there is no
    // fraction (a chunked answer). As of the last Poll.
    const TransferProgress& Transferred() const { return transferred_; }
    WebRequestResult Result() const { return result_; }
    // The HTTP status of the final answer; 0 when none came.
    long Status() const { return status_; }
    // Why the request failed; empty on success.
    const std::string& ErrorText() const { return errorText_; }
    // The whole body once done (also the error page of a protocol error; empty after a
    // connection error).
    const std::vector<std::uint8_t>& Body() const { return body_; }
    // Hands the body over without a copy; the request keeps none of it.
    std::vector<std::uint8_t> TakeBody() { return std::exchange(body_, {}); }
    std::string Text() const { return std::string(body_.begin(), body_.end()); }
    // The body of a Download that succeeded, written whole and not yet in place (StagedFile::
    // Commit, or Files::CommitInBackground); null otherwise and once taken. Dropped, it is deleted.
    std::unique_ptr<StagedFile> TakeFile() { return std::move(file_); }
    // The decoded picture of a BodyKind::Picture request that succeeded; null otherwise.
    TexturePtr Picture() const { return picture_; }
    const std::string& Url() const { return url_; }
    // The answer's ETag and Last-Modified once done: keep them with the body to ask with
    // GetIfChanged next time.
    const HttpValidators& Validators() const { return validators_; }
    bool NotModified() const { return result_ == WebRequestResult::Success && status_ == NOT_MODIFIED; }

    // Stops the transfer: the request is done at once with a connection error. No effect on a
    // request that is already done.
    void Abort();

    ~WebRequest() override;

private:
    friend class WebRequestManager;

    WebRequest(std::string url, BodyKind kind, HttpValidators conditional, std::size_t maxBodyBytes,
               std::filesystem::path target = {});
    // Manager, UI thread: takes over the network thread's progress and, at the end, its outcome.
    void Refresh();
    // Refresh on the schedule: only what this frame lets through.
    void RefreshOnSchedule();
    void TakeOver(WebOutcome outcome);
    // Manager, UI thread, once the transfer is started: the first frame's wait.
    void HoldFirstFrame();
    bool OnSchedule() const { return schedule_.has_value(); }
    // Manager: the network thread has stopped for good; ends the request without a trace event.
    void EndByShutdown();
    void EmitEnd(std::size_t bytes) const;

    std::string url_;
    std::shared_ptr<WebTransfer> transfer_;
    bool done_ = false;
    float progress_ = 0.0f;
    TransferProgress transferred_;
    HttpValidators validators_;
    WebRequestResult result_ = WebRequestResult::InProgress;
    long status_ = 0;
    std::string errorText_;
    std::vector<std::uint8_t> body_;
    TexturePtr picture_;
    std::unique_ptr<StagedFile> file_;
    std::optional<TransferSchedule> schedule_;
    // The schedule's first frame is the one after the request started in, which a frame's wait
    // comes before.
    FrameAnswer started_;
};

}  // namespace kesto::engine
