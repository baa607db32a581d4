#include "engine/media/VideoDecodeChannel.h"

namespace kesto::engine {

void VideoDecodeChannel::ReportPrepared(const VideoInfo& info) {
    std::lock_guard lock(mutex);
    reports.prepared = info;
}

void VideoDecodeChannel::ReportError(std::string reason) {
    std::lock_guard lock(mutex);
    reports.error = std::move(reason);
}

void VideoDecodeChannel::ReportEnd(std::uint64_t generation, std::int64_t lastFrame) {
    std::lock_guard lock(mutex);
    if (generation == latestGeneration) reports.lastFrame = lastFrame;
}

bool VideoDecodeChannel::WaitForRoom() {
    std::unique_lock lock(mutex);
    wake.wait(lock, [&] { return quit || seek || frames.size() < QUEUE_CAPACITY; });
    return !quit && !seek;
}

void VideoDecodeChannel::WaitForRequest() {
    std::unique_lock lock(mutex);
    wake.wait(lock, [&] { return quit || seek; });
}

std::optional<VideoDecodeChannel::Seek> VideoDecodeChannel::TakeSeek() {
    std::lock_guard lock(mutex);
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
    buffer.resize(size);
    return buffer;
}

void VideoDecodeChannel::PushFrame(DecodedFrame frame) {
    std::lock_guard lock(mutex);
    // A frame of a seek that has since been replaced would only take a place in the queue.
    if (frame.generation != latestGeneration) {
        pool.push_back(std::move(frame.rgba));
        return;
    }
    frames.push_back(std::move(frame));
}

void VideoDecodeChannel::RequestSeek(const Seek& request) {
    {
        std::lock_guard lock(mutex);
        seek = request;
        latestGeneration = request.generation;
        reports.lastFrame.reset();
        DropStale(request.generation);
    }
    wake.notify_all();
}

void VideoDecodeChannel::RequestQuit() {
    quit = true;
    // Taking the lock orders the flag before the worker's next check of its wait condition.
    { std::lock_guard lock(mutex); }
    wake.notify_all();
}

VideoDecodeChannel::Reports VideoDecodeChannel::TakeReports() {
    std::lock_guard lock(mutex);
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
        while (!frames.empty() && (frames.front().index <= due || frames.front().seekResult)) {
            if (newest) pool.push_back(std::move(newest->rgba));
            newest = std::move(frames.front());
            frames.pop_front();
            if (newest->seekResult) break;
        }
    }
    if (newest) wake.notify_all();
    return newest;
}

bool VideoDecodeChannel::IsEmpty() const {
    std::lock_guard lock(mutex);
    return frames.empty();
}

void VideoDecodeChannel::Recycle(std::vector<std::uint8_t> buffer) {
    std::lock_guard lock(mutex);
    if (pool.size() < QUEUE_CAPACITY + 2) pool.push_back(std::move(buffer));
}

void VideoDecodeChannel::DropStale(std::uint64_t generation) {
    while (!frames.empty() && frames.front().generation != generation) {
        pool.push_back(std::move(frames.front().rgba));
        frames.pop_front();
    }
    // Stale frames can only sit before current ones: the worker works through seeks in order.
}

}  // namespace kesto::engine
