/*
 * Passes decoded frames, seeks and reports between a video's decoding thread and its UI side under
 * one mutex. Each seek carries a generation number, and frames or end reports from an older one
 * are discarded. The worker waits for room, takes a buffer and pushes a frame; the UI takes the
 * newest due frame and recycles its buffer. Whatever may end a held gate's wait is followed by a
 * check that releases the gate.
 */
#include "engine/media/VideoDecodeChannel.h"

#include <algorithm>

#include "engine/platform/FrameGate.h"

namespace kesto::engine {

VideoDecodeChannel::~VideoDecodeChannel() {
    std::lock_guard lock(mutex);
    if (gate) FrameGate::Release(gate->holder);
}

void VideoDecodeChannel::ReportPrepared(const VideoInfo& info) {
    std::lock_guard lock(mutex);
    reports.prepared = info;
    ReleaseGateIfDelivered();
}

void VideoDecodeChannel::ReportError(std::string reason) {
    std::lock_guard lock(mutex);
    reports.error = std::move(reason);
    ReleaseGateIfDelivered();
}

void VideoDecodeChannel::ReportEnd(std::uint64_t generation, std::int64_t lastFrame) {
    std::lock_guard lock(mutex);
    // An end reached before the latest seek says nothing about the data after it, so it is
    // ignored.
    if (generation == latestGeneration) reports.lastFrame = lastFrame;
    ReleaseGateIfDelivered();
}

bool VideoDecodeChannel::WaitForRoom() {
    std::unique_lock lock(mutex);
    // A pending seek or quit ends the wait even while the queue is full; the result is then false,
    // and the caller has to handle that request before decoding on.
    wake.wait(lock, [&] { return quit || seek || frames.size() < QUEUE_CAPACITY; });
    return !quit && !seek;
}

void VideoDecodeChannel::WaitForRequest() {
    std::unique_lock lock(mutex);
    wake.wait(lock, [&] { return quit || seek; });
}

std::optional<VideoDecodeChannel::Seek> VideoDecodeChannel::TakeSeek() {
    std::lock_guard lock(mutex);
    // Taken and cleared under one lock, so each request is handed out once. Of several seeks made
    // before this call, only the last remains.
    auto taken = seek;
    seek.reset();
    return taken;
}

std::vector<std::uint8_t> VideoDecodeChannel::TakeBuffer(std::size_t size) {
    std::vector<std::uint8_t> buffer;
    {
        std::lock_guard lock(mutex);
        if (!pool.empty()) {
            buffer = std::move(pool.back());
            pool.pop_back();
        }
    }
    // Resized outside the lock, since this may allocate. A reused buffer keeps its old bytes, so
    // the caller must overwrite all of them.
    buffer.resize(size);
    return buffer;
}

void VideoDecodeChannel::PushFrame(DecodedFrame frame) {
    std::lock_guard lock(mutex);
    // A frame of a seek that has since been replaced would only take a place in the queue.
    if (frame.generation != latestGeneration) {
        KeepForReuse(std::move(frame.rgba));
        return;
    }
    // The capacity is not checked here; the queue stays bounded because the worker calls
    // WaitForRoom first.
    frames.push_back(std::move(frame));
    ReleaseGateIfDelivered();
}

void VideoDecodeChannel::RequestSeek(const Seek& request) {
    {
        std::lock_guard lock(mutex);
        seek = request;
        // From here on, pushes and end reports of earlier generations are rejected, even if the
        // worker is still busy with one.
        latestGeneration = request.generation;
        reports.lastFrame.reset();
        DropStale(request.generation);
    }
    wake.notify_all();
}

void VideoDecodeChannel::RequestQuit() {
    quit = true;
    // Taking the lock orders the flag before the worker's next check of its wait condition.
    {
        std::lock_guard lock(mutex);
        if (gate) FrameGate::Release(gate->holder);
        gate.reset();
    }
    wake.notify_all();
}

VideoDecodeChannel::Reports VideoDecodeChannel::TakeReports() {
    std::lock_guard lock(mutex);
    // The opening and the error are delivered once, but lastFrame stays until the next seek, so
    // later calls see it again.
    Reports taken = reports;
    reports.prepared.reset();
    reports.error.reset();
    return taken;
}

std::optional<DecodedFrame> VideoDecodeChannel::TakeDueFrame(std::uint64_t generation, std::int64_t due) {
    std::optional<DecodedFrame> newest;
    {
        std::lock_guard lock(mutex);
        DropStale(generation);
        // With frames 3, 4 and 5 queued and 5 due, 3 and 4 are recycled and 5 is returned. A seek
        // result is taken even when its index lies past the due frame.
        while (!frames.empty() && (frames.front().index <= due || frames.front().seekResult)) {
            if (newest) KeepForReuse(std::move(newest->rgba));
            newest = std::move(frames.front());
            frames.pop_front();
            // Stops at the seek result so that it is handed over itself, not skipped for a later
            // frame that is also due.
            if (newest->seekResult) break;
        }
    }
    // Taking a frame made room, which the worker may be waiting for.
    if (newest) wake.notify_all();
    return newest;
}

bool VideoDecodeChannel::IsEmpty() const {
    std::lock_guard lock(mutex);
    return frames.empty();
}

void VideoDecodeChannel::Recycle(std::vector<std::uint8_t> buffer) {
    std::lock_guard lock(mutex);
    KeepForReuse(std::move(buffer));
}

void VideoDecodeChannel::KeepForReuse(std::vector<std::uint8_t> buffer) {
    // Frames handed on as decoded carry no buffer of their own.
    if (buffer.capacity() == 0 || pool.size() >= QUEUE_CAPACITY + 2) return;
    pool.push_back(std::move(buffer));
}

void VideoDecodeChannel::HoldGateUntilDelivered(const void* holder, std::uint64_t generation,
                                                std::optional<std::int64_t> due) {
    std::lock_guard lock(mutex);
    gate = GateWaitFor{holder, generation, due};
    // Held first and released at once when the wait is already over, so that a delivery racing
    // with this call cannot leave the gate held.
    FrameGate::Hold(holder, GateWait::UntilReleased);
    ReleaseGateIfDelivered();
}

bool VideoDecodeChannel::GateWaitIsOver(const GateWaitFor& wait) const {
    if (reports.error || quit) return true;
    // An empty due frame means the wait is for the opening of the video, not for a picture.
    if (!wait.due) return reports.prepared.has_value();
    if (wait.generation != latestGeneration || reports.lastFrame) return true;
    // A full queue ends the wait because the worker pushes nothing more until a frame is taken;
    // holding on could block both sides.
    if (frames.size() >= QUEUE_CAPACITY) return true;
    return std::any_of(frames.begin(), frames.end(), [&](const DecodedFrame& frame) {
        return frame.generation == wait.generation && (frame.seekResult || frame.index >= *wait.due);
    });
}

void VideoDecodeChannel::ReleaseGateIfDelivered() {
    if (!gate || !GateWaitIsOver(*gate)) return;
    FrameGate::Release(gate->holder);
    gate.reset();
}

void VideoDecodeChannel::DropStale(std::uint64_t generation) {
    // Only the front is examined, and dropping ends at the first frame of the wanted generation.
    while (!frames.empty() && frames.front().generation != generation) {
        KeepForReuse(std::move(frames.front().rgba));
        frames.pop_front();
    }
    // Stale frames can only sit before current ones: the worker works through seeks in order.
}

}  // namespace kesto::engine
