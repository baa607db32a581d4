/*
 * Opens a media container with libavformat, by path or through callbacks over a byte span, and
 * probes its streams so that a decoder can be opened for one of them. Both ways of opening end in
 * Probe. The HoldsVideo checks run the whole chain on a temporary object: open, choose a stream,
 * open its decoder, free it. OpenDecoder uses the format context without a null check, so an open
 * must have succeeded before it is called.
 */
#include "engine/media/MediaFile.h"

#include <algorithm>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

namespace kesto::engine {

// Serves libavformat's reads and seeks from a byte span.
struct MediaFile::MemoryReader {
    std::span<const std::uint8_t> bytes;
    std::int64_t position = 0;
    AVIOContext* io = nullptr;

    // Frees the buffer through `io->buffer`, not through the pointer first allocated, because
    // libavformat may replace the buffer while it reads. avio_context_free leaves the buffer
    // alone, so it has to go first.
    ~MemoryReader() {
        if (io) av_freep(&io->buffer);
        avio_context_free(&io);
    }

    static int Read(void* opaque, std::uint8_t* buffer, int size) {
        auto* self = static_cast<MemoryReader*>(opaque);
        // With 100 bytes, position 90 and a request for 32, this copies 10; the next call finds
        // nothing left and returns AVERROR_EOF, which is how libavformat expects the end to be
        // told.
        const auto left = static_cast<std::int64_t>(self->bytes.size()) - self->position;
        if (left <= 0) return AVERROR_EOF;
        const auto count = static_cast<int>(std::min<std::int64_t>(left, size));
        std::memcpy(buffer, self->bytes.data() + self->position, static_cast<std::size_t>(count));
        self->position += count;
        return count;
    }

    static std::int64_t Seek(void* opaque, std::int64_t offset, int whence) {
        auto* self = static_cast<MemoryReader*>(opaque);
        const auto size = static_cast<std::int64_t>(self->bytes.size());
        // AVSEEK_FORCE is a flag that may be combined with `whence`, so it is masked off first.
        // AVSEEK_SIZE only asks for the length and must not move the position.
        switch (whence & ~AVSEEK_FORCE) {
            case AVSEEK_SIZE: return size;
            case SEEK_SET: break;
            case SEEK_CUR: offset += self->position; break;
            case SEEK_END: offset += size; break;
            default: return -1;
        }
        // `offset` is absolute by now. The position just past the last byte is allowed, and a
        // refused seek leaves the old position in place.
        if (offset < 0 || offset > size) return -1;
        self->position = offset;
        return offset;
    }
};

namespace {
int AbortRequested(void* opaque) { return static_cast<const std::atomic<bool>*>(opaque)->load() ? 1 : 0; }
}  // namespace

MediaFile::MediaFile() = default;

MediaFile::~MediaFile() {
    // The format goes before the reader because its `pb` still points to the reader's I/O context.
    // A null `format` is accepted.
    avformat_close_input(&format);
    // The custom I/O context is not freed by avformat_close_input; MemoryReader does it.
    memory.reset();
}

namespace {
// FFmpeg's own messages would go to the terminal; every failure is reported by our own lines.
void SilenceLibraryLog() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}
}  // namespace

Result<> MediaFile::OpenFile(const std::string& path, const std::atomic<bool>* abort) {
    SilenceLibraryLog();
    format = avformat_alloc_context();
    // Set before the open, since avformat_open_input can itself block. The context keeps the
    // pointer, so the flag must outlive this object; AbortRequested only loads it, which makes the
    // const_cast harmless.
    if (abort) {
        format->interrupt_callback.callback = AbortRequested;
        format->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(abort);
    }
    // On failure avformat_open_input frees the context and sets `format` to null, so nothing is
    // left to release here.
    const int opened = avformat_open_input(&format, path.c_str(), nullptr, nullptr);
    if (opened < 0) return Failure{ErrorText(opened)};
    return Probe();
}

Result<> MediaFile::OpenBytes(std::span<const std::uint8_t> bytes) {
    SilenceLibraryLog();
    constexpr int BUFFER_SIZE = 32 * 1024;
    memory = std::make_unique<MemoryReader>();
    memory->bytes = bytes;
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(BUFFER_SIZE));
    memory->io =
        avio_alloc_context(buffer, BUFFER_SIZE, 0, memory.get(), &MemoryReader::Read, nullptr, &MemoryReader::Seek);
    // Without an I/O context the reader's destructor has no way to reach the buffer, so it is
    // freed here.
    if (!memory->io) {
        av_free(buffer);
        return Failure{"out of memory"};
    }
    format = avformat_alloc_context();
    format->pb = memory->io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    const int opened = avformat_open_input(&format, nullptr, nullptr, nullptr);
    if (opened < 0) return Failure{ErrorText(opened)};
    return Probe();
}

// Some containers state too little in their header, so this reads packets to fill in the stream
// parameters.
Result<> MediaFile::Probe() {
    const int found = avformat_find_stream_info(format, nullptr);
    if (found < 0) return Failure{ErrorText(found)};
    return {};
}

Result<> MediaFile::HoldsVideo(std::span<const std::uint8_t> bytes) {
    MediaFile file;
    if (auto opened = file.OpenBytes(bytes); !opened) return opened.PassOn();
    return file.HasDecodableVideo();
}

Result<> MediaFile::HoldsVideo(const std::string& path) {
    MediaFile file;
    if (auto opened = file.OpenFile(path); !opened) return opened.PassOn();
    return file.HasDecodableVideo();
}

Result<> MediaFile::HasDecodableVideo() const {
    const auto stream = BestStream(StreamKind::Video);
    if (!stream) return Failure{"no video stream"};
    // Opening the decoder is the whole test; no packet is sent to it. One thread is enough for a
    // decoder that is freed at once.
    auto decoder = OpenDecoder(*stream, Threading::Single);
    if (!decoder) return decoder.PassOn();
    avcodec_free_context(&*decoder);
    return {};
}

std::optional<int> MediaFile::BestStream(StreamKind kind) const {
    if (!format) return std::nullopt;
    const AVMediaType type = kind == StreamKind::Video ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO;
    // The two -1 values mean no preferred and no related stream. With no decoder requested, the
    // choice does not depend on one being available, so OpenDecoder can still fail for this index.
    const int index = av_find_best_stream(format, type, -1, -1, nullptr, 0);
    if (index < 0) return std::nullopt;
    // A cover picture in a sound file is a "video" stream of one frame, not a video.
    if (kind == StreamKind::Video && (format->streams[index]->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
        return std::nullopt;
    }
    return index;
}

// `streamIndex` is not range-checked; it must be a valid index into the opened container, such as
// one from BestStream.
Result<AVCodecContext*> MediaFile::OpenDecoder(int streamIndex, Threading threading) const {
    const AVStream* stream = format->streams[streamIndex];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) return Failure{std::string("no decoder for codec ") + avcodec_get_name(stream->codecpar->codec_id)};
    AVCodecContext* context = avcodec_alloc_context3(codec);
    int result = avcodec_parameters_to_context(context, stream->codecpar);
    if (result >= 0) {
        context->pkt_timebase = stream->time_base;
        if (threading == Threading::Automatic) {
            // A count of 0 lets FFmpeg choose the number of threads. These fields must be set
            // before avcodec_open2, which reads them.
            context->thread_count = 0;
            context->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        }
        result = avcodec_open2(context, codec, nullptr);
    }
    // Reached by a failure of either step above, so the context is freed in one place.
    if (result < 0) {
        avcodec_free_context(&context);
        return Failure{ErrorText(result)};
    }
    return context;
}

std::string MediaFile::ErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace kesto::engine
