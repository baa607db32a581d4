#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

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

    // Opens and probes. On failure returns false and `error` holds FFmpeg's reason. When `abort`
    // is given, blocking reads give up as soon as it becomes true.
    bool OpenFile(const std::string& path, std::string& error, const std::atomic<bool>* abort = nullptr);
    // The bytes must outlive this object.
    bool OpenBytes(std::span<const std::uint8_t> bytes, std::string& error);

    AVFormatContext* Format() const { return format; }

    enum class StreamKind { Video, Audio };
    // The index of the best stream of that kind, if any.
    std::optional<int> BestStream(StreamKind kind) const;

    enum class Threading { Single, Automatic };
    // An opened decoder for the stream; nullptr and `error` on failure. The caller frees it
    // with avcodec_free_context.
    AVCodecContext* OpenDecoder(int streamIndex, Threading threading, std::string& error) const;

    // Whether the bytes open as a container with a video stream that this build can decode;
    // when not, `error` says why. The check a downloaded video passes before it is kept.
    static bool HoldsVideo(std::span<const std::uint8_t> bytes, std::string& error);
    // The same check of a file.
    static bool HoldsVideo(const std::string& path, std::string& error);

    // FFmpeg's text for an error code.
    static std::string ErrorText(int code);

private:
    bool Probe(std::string& error);
    // Whether the opened container has a video stream whose decoder opens.
    bool HasDecodableVideo(std::string& error) const;

    struct MemoryReader;
    AVFormatContext* format = nullptr;
    std::unique_ptr<MemoryReader> memory;
};

}  // namespace kesto::engine
