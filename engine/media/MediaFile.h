#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/core/Result.h"

extern "C" {
struct AVFormatContext;
struct AVCodecContext;
struct AVStream;
}

namespace kesto::engine {

// An opened and probed media container (libavformat), from a file or from bytes in memory, with
// the decoder of one stream on demand. Not thread-safe: one thread opens, reads and closes it.
class MediaFile {
public:
    MediaFile();
    ~MediaFile();
    MediaFile(const MediaFile&) = delete;
    MediaFile& operator=(const MediaFile&) = delete;

    // Opens and probes; a failure holds FFmpeg's reason. When `abort` is given, blocking reads
    // give up as soon as it becomes true.
    Result<> OpenFile(const std::string& path, const std::atomic<bool>* abort = nullptr);
    // The bytes must outlive this object.
    Result<> OpenBytes(std::span<const std::uint8_t> bytes);

    AVFormatContext* Format() const { return format; }

    enum class StreamKind { Video, Audio };
    // The index of the best stream of that kind, if any.
    std::optional<int> BestStream(StreamKind kind) const;

    enum class Threading { Single, Automatic };
    // An opened decoder for the stream, never null on success. The caller frees it with
    // avcodec_free_context.
    Result<AVCodecContext*> OpenDecoder(int streamIndex, Threading threading) const;

    // Succeeds when the bytes open as a container with a video stream that this build can
    // decode; the failure says why not. The check a downloaded video passes before it is kept.
    static Result<> HoldsVideo(std::span<const std::uint8_t> bytes);
    // The same check of a file.
    static Result<> HoldsVideo(const std::string& path);

    // FFmpeg's text for an error code.
    static std::string ErrorText(int code);

private:
    Result<> Probe();
    // Succeeds when the opened container has a video stream whose decoder opens.
    Result<> HasDecodableVideo() const;

    struct MemoryReader;
    AVFormatContext* format = nullptr;
    std::unique_ptr<MemoryReader> memory;
};

}  // namespace kesto::engine
