#include "engine/net/WebTransfer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <new>

#include "engine/core/BackgroundWorker.h"
#include "engine/media/OutsidePicture.h"
#include "engine/net/HttpClientPolicy.h"
#include "engine/net/TransferSchedule.h"
#include "engine/platform/FrameGate.h"

namespace kesto::engine {

namespace {

constexpr long CONNECT_TIMEOUT_SECONDS = 30;
// Larger reads than curl's default 16 KiB keep a fast local transfer from being bound by
// callback overhead.
constexpr long RECEIVE_BUFFER_BYTES = 256L * 1024;

std::string TrimLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    return line;
}

// A large body fills fresh memory one page fault per 4 KiB page; huge pages cut the faults of
// a video-sized buffer by a factor of 512. Only a hint: where the system declines, nothing
// changes.
void AskForHugePages(void* buffer, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t HUGE_PAGE = 2 << 20;
    if (bytes < 2 * HUGE_PAGE) return;
    const auto start = (reinterpret_cast<std::uintptr_t>(buffer) + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(buffer) + bytes) & ~(HUGE_PAGE - 1);
    const auto base = reinterpret_cast<std::uintptr_t>(buffer);
    if (end > start) madvise(static_cast<char*>(buffer) + (start - base), end - start, MADV_HUGEPAGE);
#else
    (void)buffer;
    (void)bytes;
#endif
}

// Picture bodies are decoded here, not on the network thread, so that the other transfers go
// on while a large picture decodes; one thread, so pictures end in the order their bodies did.
// A headless frame waits for a picture being decoded, as it does for the cache's pictures.
BackgroundWorker& PictureDecoder() {
    static BackgroundWorker worker(BackgroundWorker::FrameHold::UntilDone);
    return worker;
}

}  // namespace

WebTransfer::WebTransfer(std::string url, BodyKind kind, std::chrono::seconds stallTimeout, HttpValidators conditional,
                         std::size_t maxBodyBytes, std::filesystem::path target)
    : url_(std::move(url)),
      kind_(kind),
      stallTimeout_(stallTimeout),
      maxBodyBytes_(maxBodyBytes),
      conditional_(std::move(conditional)),
      target_(std::move(target)) {}

std::size_t WebTransfer::BodyLimit() const {
    // What stays in memory of a transfer to a file is an error page.
    const bool inMemoryOnly = kind_ == BodyKind::Bytes && target_.empty();
    const std::size_t own = inMemoryOnly ? SIZE_MAX : WebRequest::MAX_DECODED_BODY_BYTES;
    return maxBodyBytes_ == 0 ? own : std::min(own, maxBodyBytes_);
}

WebTransfer::~WebTransfer() {
    StopHoldingFrames();
    if (handle_) curl_easy_cleanup(handle_);
    curl_slist_free_all(requestHeaders_);
}

CURL* WebTransfer::Open() {
    // libcurl reads the address up to its first NUL, while whoever built it (an extension check,
    // say) saw all of it: such an address is fetched as neither.
    if (url_.find('\0') != std::string::npos) {
        Publish({WebRequestResult::ConnectionError,
                 0,
                 "Not a usable address: it holds a NUL character",
                 {},
                 0,
                 nullptr,
                 {},
                 nullptr});
        return nullptr;
    }
    handle_ = curl_easy_init();
    if (!handle_) {
        Publish({WebRequestResult::ConnectionError, 0, "Could not create a transfer", {}, 0, nullptr, {}, nullptr});
        return nullptr;
    }
    curl_easy_setopt(handle_, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(handle_, CURLOPT_ERRORBUFFER, errorBuffer_);
    HttpClientPolicy::Apply(handle_, url_);
    curl_easy_setopt(handle_, CURLOPT_CONNECTTIMEOUT, CONNECT_TIMEOUT_SECONDS);
    // No limit on the whole transfer, so a slow download still finishes; but no byte for the
    // whole stall time is a server that stopped sending. The progress callback watches for that
    // itself: libcurl's own low-speed check averages over a window of seconds and so fired about
    // six seconds late.
    lastReceivedAt_ = std::chrono::steady_clock::now();
    curl_easy_setopt(handle_, CURLOPT_BUFFERSIZE, RECEIVE_BUFFER_BYTES);
    curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, &WebTransfer::OnBody);
    curl_easy_setopt(handle_, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(handle_, CURLOPT_HEADERFUNCTION, &WebTransfer::OnHeader);
    curl_easy_setopt(handle_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(handle_, CURLOPT_XFERINFOFUNCTION, &WebTransfer::OnProgress);
    curl_easy_setopt(handle_, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(handle_, CURLOPT_NOPROGRESS, 0L);
    // Lists and pictures are often stored pre-compressed on a host that sends them gzipped
    // whatever was asked; asking for it and letting libcurl decode makes both cases work.
    // Videos are compressed already, and a video body must arrive as the bytes that are stored.
    if (kind_ != BodyKind::Bytes) curl_easy_setopt(handle_, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    for (const std::string& header : conditional_.ConditionalHeaders()) {
        requestHeaders_ = curl_slist_append(requestHeaders_, header.c_str());
    }
    if (requestHeaders_) curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, requestHeaders_);
    return handle_;
}

bool WebTransfer::WritesToFile() {
    if (target_.empty()) return false;
    long status = 0;
    curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status);
    return status < 400;
}

bool WebTransfer::AppendToFile(std::span<const std::uint8_t> bytes) {
    if (!file_) {
        auto created = StagedFile::Create(target_);
        if (!created) {
            writeError_ = created.Error();
            return false;
        }
        file_ = std::move(*created);
    }
    if (auto appended = file_->Append(bytes); !appended) {
        writeError_ = appended.Error();
        file_.reset();
        return false;
    }
    return true;
}

void WebTransfer::ReserveFromContentLength() {
    reserved_ = true;
    curl_off_t length = -1;
    if (curl_easy_getinfo(handle_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK || length <= 0) {
        return;
    }
    // An announcement past the limit is not believed; the limit stops such a body as it comes.
    if (static_cast<std::uint64_t>(length) > BodyLimit()) return;
    // Sized once from the announcement, the buffer is never copied while growing, so the peak
    // is about one copy of the body.
    body_.reserve(static_cast<std::size_t>(length));
    AskForHugePages(body_.data(), body_.capacity());
}

std::size_t WebTransfer::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<WebTransfer*>(self);
    const std::size_t bytes = size * count;
    if (transfer.WritesToFile()) {
        return transfer.AppendToFile({reinterpret_cast<const std::uint8_t*>(data), bytes}) ? bytes : 0;
    }
    // No exception may cross into curl; running out of memory fails the transfer instead.
    if (bytes > transfer.BodyLimit() - transfer.body_.size()) {
        transfer.tooLarge_ = true;
        return 0;
    }
    try {
        if (!transfer.reserved_) transfer.ReserveFromContentLength();
        // Same element type on both sides, so this is one block copy rather than a byte loop.
        const auto* first = reinterpret_cast<const std::uint8_t*>(data);
        transfer.body_.insert(transfer.body_.end(), first, first + bytes);
    } catch (const std::bad_alloc&) {
        transfer.outOfMemory_ = true;
        return 0;
    } catch (const std::length_error&) {
        transfer.outOfMemory_ = true;
        return 0;
    }
    return bytes;
}

std::size_t WebTransfer::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<WebTransfer*>(self);
    const std::size_t bytes = size * count;
    const std::string_view line(data, bytes);
    // Every answer of a redirect chain starts with its status line; the last one is the one
    // whose body we keep.
    try {
        if (line.starts_with("HTTP/")) {
            transfer.statusLine_ = TrimLineEnd(std::string(line));
            transfer.answerValidators_ = {};
        } else {
            transfer.answerValidators_.TakeHeaderLine(line);
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return bytes;
}

int WebTransfer::OnProgress(void* self, curl_off_t totalDown, curl_off_t nowDown, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<WebTransfer*>(self);
    const auto now = std::chrono::steady_clock::now();
    {
        std::lock_guard lock(transfer.mutex_);
        transfer.expected_ = totalDown;
        if (transfer.received_.exchange(nowDown) != nowDown) transfer.lastReceivedAt_ = now;
        transfer.ReleaseFramesIfDueLocked();
    }
    if (now - transfer.lastReceivedAt_ >= transfer.stallTimeout_) {
        transfer.stalled_ = true;
        return 1;
    }
    return 0;
}

float WebTransfer::Progress() const { return Transferred().Fraction().value_or(0.0f); }

TransferProgress WebTransfer::Transferred() const {
    TransferProgress progress;
    progress.received = static_cast<std::uint64_t>(std::max<curl_off_t>(0, received_.load()));
    if (const curl_off_t expected = expected_.load(); expected > 0) {
        progress.expected = static_cast<std::uint64_t>(expected);
    }
    return progress;
}

WebOutcome WebTransfer::Judge(CURLcode code) {
    WebOutcome outcome;
    curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &outcome.status);
    // A file of the local content folder has no status line; read whole, it is what a server's
    // 200 would be, and the callers that want a whole answer take it as one.
    if (outcome.status == 0 && code == CURLE_OK && HttpClientPolicy::AllowedLocalFile(url_)) outcome.status = 200;
    outcome.bytesReceived = file_ ? static_cast<std::size_t>(file_->Size()) : body_.size();
    // A part of a body is of no use to anyone; it is freed (or its file deleted) at once.
    if (outOfMemory_ || tooLarge_ || stalled_ || !writeError_.empty() || code != CURLE_OK) {
        body_ = {};
        file_.reset();
    }
    if (!writeError_.empty()) {
        outcome.result = WebRequestResult::ConnectionError;
        outcome.errorText = writeError_;
        return outcome;
    }
    if (stalled_) {
        outcome.result = WebRequestResult::ConnectionError;
        outcome.errorText = "Nothing received for " + std::to_string(stallTimeout_.count()) + " s";
        return outcome;
    }
    if (tooLarge_) {
        outcome.result = WebRequestResult::ConnectionError;
        outcome.errorText = "The body is larger than " + std::to_string(BodyLimit()) + " bytes";
        return outcome;
    }
    if (outOfMemory_) {
        outcome.result = WebRequestResult::ConnectionError;
        outcome.errorText = "Not enough memory for the body";
        return outcome;
    }
    if (code != CURLE_OK) {
        outcome.result = WebRequestResult::ConnectionError;
        outcome.errorText = errorBuffer_[0] != '\0' ? errorBuffer_ : curl_easy_strerror(code);
        return outcome;
    }
    outcome.body = std::move(body_);
    outcome.validators = std::move(answerValidators_);
    if (outcome.status >= 400) {
        file_.reset();
        outcome.result = WebRequestResult::ProtocolError;
        outcome.errorText = statusLine_.empty() ? "HTTP " + std::to_string(outcome.status) : statusLine_;
        return outcome;
    }
    outcome.result = WebRequestResult::Success;
    if (!target_.empty()) {
        // An empty body makes no file as it arrives; it is one all the same.
        if (!file_ && !AppendToFile({})) {
            outcome.result = WebRequestResult::ConnectionError;
            outcome.errorText = writeError_;
            return outcome;
        }
        outcome.file = std::move(file_);
    }
    return outcome;
}

void WebTransfer::TakeFinalCounts() {
    curl_off_t received = 0;
    curl_off_t expected = -1;
    curl_easy_getinfo(handle_, CURLINFO_SIZE_DOWNLOAD_T, &received);
    curl_easy_getinfo(handle_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
    std::lock_guard lock(mutex_);
    received_ = received;
    if (expected > 0) expected_ = expected;
    ReleaseFramesIfDueLocked();
}

void WebTransfer::Complete(CURLcode code) {
    TakeFinalCounts();
    WebOutcome outcome = Judge(code);
    // "Not modified" has no body by definition; the caller keeps its cached copy.
    const bool picture = kind_ == BodyKind::Picture && outcome.result == WebRequestResult::Success &&
                         outcome.status != WebRequest::NOT_MODIFIED;
    if (picture) {
        DecodeInBackground(std::move(outcome));
    } else {
        Publish(std::move(outcome));
    }
}

void WebTransfer::DecodeInBackground(WebOutcome outcome) {
    // Held weakly: a transfer that nobody waits for any more is not kept alive by its picture.
    std::weak_ptr<WebTransfer> weak = weak_from_this();
    auto pending = std::make_shared<WebOutcome>(std::move(outcome));
    PictureDecoder().Post([weak, pending, fit = pictureFit_] {
        const auto transfer = weak.lock();
        if (!transfer) return;
        if (auto picture = OutsidePicture::Decode(pending->body, fit)) {
            pending->picture = std::make_shared<Texture>(std::move(*picture));
        } else {
            pending->result = WebRequestResult::DecodeError;
            pending->errorText = picture.Error();
        }
        transfer->Publish(std::move(*pending));
    });
}

void WebTransfer::CompleteWithError(const std::string& reason) {
    body_ = {};
    file_.reset();
    Publish({WebRequestResult::ConnectionError, 0, reason, {}, 0, nullptr, {}, nullptr});
}

void WebTransfer::Publish(WebOutcome outcome) {
    std::lock_guard lock(mutex_);
    outcome_ = std::move(outcome);
    ended_ = true;
    ReleaseFramesIfDueLocked();
}

bool WebTransfer::HasEnded() {
    std::lock_guard lock(mutex_);
    return ended_;
}

void WebTransfer::HoldFramesUntilBeyond(std::uint64_t bytes) {
    std::lock_guard lock(mutex_);
    framesHeldFor_ = bytes;
    // A fresh wait each time, also over a hold that ran out its bound for earlier bytes.
    FrameGate::Hold(this, GateWait::UntilReleasedThenPace, TransferSchedule::WAIT_BOUND);
    holdingFrames_ = true;
    ReleaseFramesIfDueLocked();
}

void WebTransfer::StopHoldingFrames() {
    std::lock_guard lock(mutex_);
    if (!holdingFrames_) return;
    holdingFrames_ = false;
    FrameGate::Release(this);
}

void WebTransfer::ReleaseFramesIfDueLocked() {
    if (!holdingFrames_) return;
    if (!ended_ && static_cast<std::uint64_t>(std::max<curl_off_t>(0, received_.load())) <= framesHeldFor_) return;
    holdingFrames_ = false;
    FrameGate::Release(this);
}

std::optional<WebOutcome> WebTransfer::TakeOutcome() {
    std::lock_guard lock(mutex_);
    std::optional<WebOutcome> taken = std::move(outcome_);
    outcome_.reset();
    return taken;
}

}  // namespace kesto::engine
