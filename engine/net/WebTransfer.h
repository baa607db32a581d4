#pragma once

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/media/PictureFit.h"
#include "engine/media/Texture.h"
#include "engine/net/HttpValidators.h"
#include "engine/net/TransferProgress.h"
#include "engine/net/WebRequest.h"

namespace kesto::engine {

// How a transfer ended, handed from the network thread to the UI thread in one piece.
struct WebOutcome {
    WebRequestResult result = WebRequestResult::InProgress;
    long status = 0;
    std::string errorText;
    std::vector<std::uint8_t> body;
    std::size_t bytesReceived = 0;
    TexturePtr picture;
    // The final answer's ETag and Last-Modified.
    HttpValidators validators;
    // The body of a transfer to a file, whole and not yet in place.
    std::unique_ptr<StagedFile> file;
};

// The network thread's side of one request: the curl handle, the body as it arrives and the
// outcome. Progress and the outcome are the only things other threads read.
class WebTransfer : public std::enable_shared_from_this<WebTransfer> {
public:
    // `stallTimeout`: how long the transfer may receive nothing before it fails. `conditional`:
    // the validators of a cached copy, sent so that an unchanged body answers 304 (none: a plain
    // GET). `maxBodyBytes`: a body past it fails (0: the kind's own bound, none for bytes). With a
    // `target`, a body that is not an error page goes to a temporary file beside it instead of
    // memory, and only an error page is bound by MAX_DECODED_BODY_BYTES.
    WebTransfer(std::string url, BodyKind kind, std::chrono::seconds stallTimeout, HttpValidators conditional = {},
                std::size_t maxBodyBytes = 0, std::filesystem::path target = {});
    ~WebTransfer();
    WebTransfer(const WebTransfer&) = delete;
    WebTransfer& operator=(const WebTransfer&) = delete;

    // Network thread: makes the configured curl handle, or completes the transfer with the
    // reason and gives nullptr.
    CURL* Open();
    CURL* Handle() const { return handle_; }
    // Before the transfer starts: the box a picture body is scaled to fit (none: its own size).
    void SetPictureFit(PictureFit fit) { pictureFit_ = fit; }
    // Network thread: curl has finished the transfer with `code`. A picture body is decoded on
    // the picture-decoding thread, and the outcome is there once it is decoded.
    void Complete(CURLcode code);
    // Ends the transfer with a connection error of the given reason.
    void CompleteWithError(const std::string& reason);

    // Any thread.
    float Progress() const;
    TransferProgress Transferred() const;
    // Any thread: the outcome once, after the transfer has ended.
    std::optional<WebOutcome> TakeOutcome();
    // Any thread: the outcome is there (taken or not). Once it is, Transferred() is final.
    bool HasEnded();

    // UI thread: holds the frame gate (FrameGate, GateWait::UntilReleasedThenPace) until the
    // transfer has received more than `bytes` or ended; the network thread releases it the
    // moment it has. No hold when it has already.
    void HoldFramesUntilBeyond(std::uint64_t bytes);
    // UI thread: the request no longer waits for this transfer.
    void StopHoldingFrames();

private:
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
    static int OnProgress(void* self, curl_off_t totalDown, curl_off_t nowDown, curl_off_t, curl_off_t);
    void ReserveFromContentLength();
    std::size_t BodyLimit() const;
    // Whether this piece of the body goes to the file: a transfer to a file whose answer is not
    // an error page.
    bool WritesToFile();
    // Network thread: the piece added to the file, made at the first piece; false when it failed.
    bool AppendToFile(std::span<const std::uint8_t> bytes);
    WebOutcome Judge(CURLcode code);
    void DecodeInBackground(WebOutcome outcome);
    void Publish(WebOutcome outcome);
    // Network thread: the final counts from curl, so that what ended shows the same bytes
    // whenever the last progress call came.
    void TakeFinalCounts();
    // With mutex_ held: releases the frame gate once what it was held for is there.
    void ReleaseFramesIfDueLocked();

    std::string url_;
    BodyKind kind_;
    PictureFit pictureFit_;
    std::chrono::seconds stallTimeout_;
    std::size_t maxBodyBytes_;
    HttpValidators conditional_;
    CURL* handle_ = nullptr;
    curl_slist* requestHeaders_ = nullptr;
    HttpValidators answerValidators_;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
    std::string statusLine_;
    std::vector<std::uint8_t> body_;
    bool reserved_ = false;
    bool outOfMemory_ = false;
    bool tooLarge_ = false;
    // Network thread: when the last byte came, and whether nothing came for the stall time.
    std::chrono::steady_clock::time_point lastReceivedAt_;
    bool stalled_ = false;
    std::filesystem::path target_;
    std::unique_ptr<StagedFile> file_;
    std::string writeError_;

    std::atomic<curl_off_t> received_{0};
    std::atomic<curl_off_t> expected_{0};
    // Guards the outcome, the end and the frame hold; received_ changes under it too, so that
    // a hold is released the moment its bytes are there.
    std::mutex mutex_;
    std::optional<WebOutcome> outcome_;
    bool ended_ = false;
    bool holdingFrames_ = false;
    std::uint64_t framesHeldFor_ = 0;
};

}  // namespace kesto::engine
