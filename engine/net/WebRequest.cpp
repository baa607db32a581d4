/*
 * Ties one GET to its transfer on the network thread and copies what that transfer reports into
 * fields the UI thread reads. The factory functions build the request, set what the transfer needs
 * and only then hand it to the manager. Refresh either takes the real progress directly or, when
 * the request has a schedule, goes through RefreshOnSchedule. A finished transfer's outcome
 * arrives through TakeOver, while Abort and EndByShutdown set an ending themselves; done_ is
 * checked on the way into each of these, so a request ends once.
 */
#include "engine/net/WebRequest.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Trace.h"
#include "engine/net/WebRequestManager.h"
#include "engine/net/WebTransfer.h"
#include "engine/platform/FrameGate.h"

namespace kesto::engine {

namespace {

const char* ResultName(WebRequestResult result) {
    switch (result) {
        case WebRequestResult::Success: return "success";
        case WebRequestResult::ConnectionError: return "connection_error";
        case WebRequestResult::ProtocolError: return "protocol_error";
        case WebRequestResult::DecodeError: return "decode_error";
        case WebRequestResult::InProgress: break;
    }
    return "in_progress";
}

}  // namespace

namespace {

// UI thread only; each transfer takes its own copy when it is made.
std::chrono::seconds stallTimeout = WebRequest::DEFAULT_STALL_TIMEOUT;

}  // namespace

void WebRequest::SetStallTimeout(std::chrono::seconds timeout) { stallTimeout = timeout; }

std::chrono::seconds WebRequest::StallTimeout() { return stallTimeout; }

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url, BodyKind kind, std::size_t maxBodyBytes) {
    std::shared_ptr<WebRequest> request(new WebRequest(url, kind, {}, maxBodyBytes));
    WebRequestManager::Start(request);
    return request;
}

std::shared_ptr<WebRequest> WebRequest::GetPicture(const std::string& url, PictureFit fit) {
    std::shared_ptr<WebRequest> request(new WebRequest(url, BodyKind::Picture, {}, 0));
    // Set before Start, which queues the transfer for the network thread.
    request->transfer_->SetPictureFit(fit);
    WebRequestManager::Start(request);
    return request;
}

std::shared_ptr<WebRequest> WebRequest::GetIfChanged(const std::string& url, BodyKind kind,
                                                     const HttpValidators& cached) {
    std::shared_ptr<WebRequest> request(new WebRequest(url, kind, cached, 0));
    WebRequestManager::Start(request);
    return request;
}

std::shared_ptr<WebRequest> WebRequest::Download(const std::string& url, const std::filesystem::path& target) {
    std::shared_ptr<WebRequest> request(new WebRequest(url, BodyKind::Bytes, {}, 0, target));
    WebRequestManager::Start(request);
    return request;
}

WebRequest::WebRequest(std::string url, BodyKind kind, HttpValidators conditional, std::size_t maxBodyBytes,
                       std::filesystem::path target)
    : url_(std::move(url)),
      transfer_(std::make_shared<WebTransfer>(url_, kind, stallTimeout, std::move(conditional), maxBodyBytes,
                                              std::move(target))) {
    // Decided once here: the request stays on or off the schedule for its whole life.
    if (FrameGate::FramesWaitForWork()) {
        schedule_.emplace();
        started_.Ask();
    }
}

WebRequest::~WebRequest() = default;

void WebRequest::Refresh() {
    if (done_) return;
    if (schedule_) {
        RefreshOnSchedule();
        return;
    }
    // The larger value is kept, so the shown progress does not fall if the transfer reports less
    // than before.
    progress_ = std::max(progress_, transfer_->Progress());
    transferred_ = transfer_->Transferred();
    if (std::optional<WebOutcome> outcome = transfer_->TakeOutcome()) TakeOver(std::move(*outcome));
}

void WebRequest::HoldFirstFrame() {
    if (schedule_ && !done_) transfer_->HoldFramesUntilBeyond(schedule_->NextAllowed());
}

void WebRequest::RefreshOnSchedule() {
    // Started in this frame (before the requests were polled, or by a request that ended in
    // this poll): no frame has waited for it yet.
    if (started_.TooSoon()) return;
    // The end first: once it is there, the counts read after it are final.
    const bool ended = transfer_->HasEnded();
    const TransferProgress real = transfer_->Transferred();
    // A frame whose wait ran out leaves transferred_ and progress_ as the last one set them.
    if (!schedule_->Advance(ended, real)) return;
    transferred_ = schedule_->Shown(real);
    progress_ = std::max(progress_, transferred_.Fraction().value_or(0.0f));
    // A body of 10000 bytes first passes the limits 4096 and 8192; the third frame allows 12288,
    // so the outcome shows there, even if the transfer ended long before.
    if (ended && schedule_->LetsThrough(real.received)) {
        if (std::optional<WebOutcome> outcome = transfer_->TakeOutcome()) TakeOver(std::move(*outcome));
        return;
    }
    transfer_->HoldFramesUntilBeyond(schedule_->NextAllowed());
}

void WebRequest::TakeOver(WebOutcome outcome) {
    transfer_->StopHoldingFrames();
    done_ = true;
    result_ = outcome.result;
    status_ = outcome.status;
    errorText_ = std::move(outcome.errorText);
    body_ = std::move(outcome.body);
    picture_ = std::move(outcome.picture);
    file_ = std::move(outcome.file);
    validators_ = std::move(outcome.validators);
    if (result_ == WebRequestResult::Success) progress_ = 1.0f;
    // Comes last, because trace listeners may run here and then find the request complete.
    EmitEnd(outcome.bytesReceived);
}

// Marks the request done before the network thread hears of it. Whatever outcome the transfer
// still gets is not taken, since Refresh returns at once on a done request; the next Poll drops
// the request from the manager's list.
void WebRequest::Abort() {
    if (done_) return;
    done_ = true;
    result_ = WebRequestResult::ConnectionError;
    errorText_ = "Request aborted";
    transfer_->StopHoldingFrames();
    WebRequestManager::Cancel(transfer_);
    EmitEnd(0);
}

// An outcome that arrived but was not yet taken by a poll is dropped: the request still ends as
// aborted.
void WebRequest::EndByShutdown() {
    if (done_) return;
    transfer_->StopHoldingFrames();
    done_ = true;
    result_ = WebRequestResult::ConnectionError;
    errorText_ = "Request aborted";
}

void WebRequest::EmitEnd(std::size_t bytes) const {
    Trace::Emit([&] {
        return Trace::Json{
            {"ev", "http"}, {"url", url_}, {"result", ResultName(result_)}, {"status", status_}, {"bytes", bytes}};
    });
}

}  // namespace kesto::engine
