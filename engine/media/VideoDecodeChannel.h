#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/media/VideoFrame.h"
#include "engine/media/VideoOrientation.h"

namespace kesto::engine {

// What a video is, as found by probing it.
struct VideoInfo {
    std::int64_t frameCount = 0;
    double frameRate = 0;
    int width = 0;
    int height = 0;
    bool hasAudio = false;
    // Seconds from the first picture to the end of the last one that the data holds.
    double seconds = 0;
    // Width over height of one stored pixel as shown (the sample aspect ratio), 1 when square.
    double pixelAspect = 1;
    VideoOrientation orientation;
    // Width over height of the picture as seen: pixel shape and turn applied.
    double DisplayAspect() const {
        if (width <= 0 || height <= 0) return 0;
        const double aspect = width * pixelAspect / height;
        return orientation.SwapsSides() ? 1.0 / aspect : aspect;
    }
};

// One picture from the decoder: the decoded frame itself where renderers take it as it is, RGBA
// otherwise; neither when a seek found no picture at all.
struct DecodedFrame {
    std::int64_t index = 0;
    std::vector<std::uint8_t> rgba;
    std::uint64_t generation = 0;  // the seek it belongs to; frames of older seeks are stale
    bool seekResult = false;       // the first frame of its seek: the seek is complete
    std::shared_ptr<const VideoFrame> video;
};

// The handoff between a video's UI side and its decoding thread: decoded frames in a small
// bounded queue, the buffers they recycle through, seek requests one way and the worker's
// reports the other. Everything is guarded by one mutex; the worker sleeps on the condition
// while the queue is full and nothing is asked of it.
class VideoDecodeChannel {
public:
    static constexpr std::size_t QUEUE_CAPACITY = 3;

    VideoDecodeChannel() = default;
    ~VideoDecodeChannel();
    VideoDecodeChannel(const VideoDecodeChannel&) = delete;
    VideoDecodeChannel& operator=(const VideoDecodeChannel&) = delete;

    struct Seek {
        std::int64_t target = 0;
        std::uint64_t generation = 0;
    };

    // What the worker has to tell, taken by the UI side in one go.
    struct Reports {
        std::optional<VideoInfo> prepared;
        std::optional<std::string> error;
        // The frame index of the last frame, once the worker reached the end of the data in the
        // current generation.
        std::optional<std::int64_t> lastFrame;
    };

    // --- worker side ---
    void ReportPrepared(const VideoInfo& info);
    void ReportError(std::string reason);
    void ReportEnd(std::uint64_t generation, std::int64_t lastFrame);
    // Waits until there is room in the queue, a seek is asked for or the worker must quit.
    // Returns true when there is room and nothing else to do.
    bool WaitForRoom();
    // Waits for a seek or for quitting (the worker reached the end of the data).
    void WaitForRequest();
    std::optional<Seek> TakeSeek();
    bool ShouldQuit() const { return quit.load(); }
    const std::atomic<bool>& QuitFlag() const { return quit; }
    // A buffer of `size` bytes, reused from frames the UI has let go.
    std::vector<std::uint8_t> TakeBuffer(std::size_t size);
    void PushFrame(DecodedFrame frame);
    // The frame the UI shows now; frames before it need not be converted.
    std::int64_t DueFrame() const { return dueFrame.load(); }
    // No decoded frame waits for the UI.
    bool IsEmpty() const;

    // --- UI side ---
    void RequestSeek(const Seek& seek);
    void RequestQuit();
    Reports TakeReports();
    // The newest frame of `generation` due by `due` (or the seek result), dropping older ones.
    std::optional<DecodedFrame> TakeDueFrame(std::uint64_t generation, std::int64_t due);
    void Recycle(std::vector<std::uint8_t> buffer);
    void SetDueFrame(std::int64_t frame) { dueFrame.store(frame); }
    // Holds the frame gate for `holder` until the worker delivers what the frame waits for: the
    // opening of the video (when `due` is empty), or else in `generation` a picture at or past
    // `due`, the seek's result, a full queue or the end of the data; an error always. When that
    // is here already the gate is not held. The worker releases it, so a waiting frame goes on
    // the moment its picture exists.
    void HoldGateUntilDelivered(const void* holder, std::uint64_t generation, std::optional<std::int64_t> due);

private:
    struct GateWaitFor {
        const void* holder = nullptr;
        std::uint64_t generation = 0;
        std::optional<std::int64_t> due;
    };

    void DropStale(std::uint64_t generation);
    // With the mutex held: keeps an RGBA buffer for reuse, up to a few.
    void KeepForReuse(std::vector<std::uint8_t> buffer);
    // With the mutex held: whether what the gate waits for has arrived.
    bool GateWaitIsOver(const GateWaitFor& wait) const;
    // With the mutex held: releases the gate when its wait is over.
    void ReleaseGateIfDelivered();

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<DecodedFrame> frames;
    std::vector<std::vector<std::uint8_t>> pool;
    std::optional<Seek> seek;
    Reports reports;
    std::uint64_t latestGeneration = 0;
    std::atomic<bool> quit{false};
    std::atomic<std::int64_t> dueFrame{0};
    std::optional<GateWaitFor> gate;
};

}  // namespace kesto::engine
