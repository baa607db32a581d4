#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/media/MediaFile.h"
#include "engine/media/PictureConverter.h"
#include "engine/media/Texture.h"
#include "engine/media/VideoOrientation.h"

extern "C" {
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
}

namespace kesto::pack {

// What a video file is: its container, codecs, size and length.
struct VideoFacts {
    std::string container;   // the demuxer's name, for example "mov,mp4,m4a,3gp,3g2,mj2" or "matroska,webm"
    std::string videoCodec;  // "h264", "vp9", ...
    std::string audioCodec;  // empty when the file has no sound
    int width = 0;
    int height = 0;
    double seconds = 0;                         // from the first picture to the end of the last one the file holds
    double pixelAspect = 1;                     // width over height of one stored pixel as shown
    engine::VideoOrientation orientation = {};  // the display matrix's turn
    bool cutOff = false;                        // the data ends well before the length the header promises
};

// A video opened for reading: its facts, and the picture shown at any moment. Pictures, still
// images, text and sound files are not videos: Open refuses them with the reason. One thread.
class SourceVideo {
public:
    SourceVideo() = default;
    ~SourceVideo();
    SourceVideo(const SourceVideo&) = delete;
    SourceVideo& operator=(const SourceVideo&) = delete;

    bool Open(const std::filesystem::path& path, std::string& error);
    const VideoFacts& Facts() const { return facts; }

    // The picture on screen at `seconds` from the start (clamped to the video), as RGBA as it is
    // seen: at the display aspect and turned upright; std::nullopt and the reason when no
    // picture decodes there.
    std::optional<engine::Texture> PictureAt(double seconds, std::string& error);

private:
    bool Describe(const std::filesystem::path& path, std::string& error);
    // Decodes from the seek point to the first picture at or after `target` (stream time base),
    // keeping the last one seen when the data ends before it.
    bool DecodeUpTo(std::int64_t target, std::string& error);
    std::optional<engine::Texture> ToTexture(const AVFrame* picture);

    engine::MediaFile file;
    int stream = -1;
    AVCodecContext* decoder = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* chosen = nullptr;
    // The app's own conversion, colour standards included, so thumbnails match what it plays.
    engine::PictureConverter converter;
    VideoFacts facts;
};

}  // namespace kesto::pack
