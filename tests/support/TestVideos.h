#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kesto::testing {

enum class VideoContainer { Mp4H264, WebmVp9 };
enum class VideoSound { None, SineTone };

// A frame rate as the fraction FFmpeg is given (30000/1001 for 29.97).
struct VideoRate {
    int numerator = 25;
    int denominator = 1;
    double Value() const { return static_cast<double>(numerator) / denominator; }
};

// Small media files made with the ffmpeg command at test time, in a folder of this test process
// that is removed when the process ends. Each file is made once per process and then reused.
// Videos are 4 s of testsrc2 at 160x90; their exact frame counts are known (ExpectedFrames).
class TestVideos {
public:
    // Long enough that a jump of 3 s from the start stays inside the video.
    static constexpr double SECONDS = 4.0;

    static std::filesystem::path Video(VideoContainer container, VideoRate rate, VideoSound sound);
    // Frames of a 4 s video at this rate: every frame whose start lies before its end.
    static std::int64_t ExpectedFrames(VideoRate rate);

    // The first third of the 25 fps H.264 file: its index is missing, so it cannot be opened.
    static std::filesystem::path TruncatedMp4();
    // The first two thirds of the 25 fps WebM: it opens, and its data ends early.
    static std::filesystem::path TruncatedWebm();
    // A text file named .mp4.
    static std::filesystem::path TextFileNamedMp4();
    // A path in the folder where nothing exists.
    static std::filesystem::path MissingFile();

    // A sine tone of `seconds` at `sampleRate`, as 16-bit WAV or Vorbis in Ogg.
    static std::filesystem::path WavClip(double seconds, int sampleRate = 48000);
    static std::filesystem::path OggClip(double seconds, int sampleRate = 48000);

    // One second of a single colour (0xRRGGBB) at width x height: H.264 in MP4 at even sizes,
    // VP9 in WebM at odd ones.
    static std::filesystem::path SolidVideo(int width, int height, const std::string& colour);

    // A long, light video: testsrc2 at 160x90, 5 fps, H.264, no sound.
    static std::filesystem::path LongVideo(int seconds);

    // A larger video for benchmarks: testsrc2 at width x height, 30 fps, H.264 (veryfast preset, as a typical encoder would make it), no sound.
    static std::filesystem::path BenchVideo(int width, int height, int seconds);

    // The bytes of a file made here, as a server would send them.
    static std::vector<std::uint8_t> Bytes(const std::filesystem::path& file);

    // The folder of this process's files.
    static std::filesystem::path Folder();

private:
    // Runs ffmpeg with the given arguments (the output file last) unless the file exists.
    static std::filesystem::path Make(const std::string& name, std::vector<std::string> arguments);
    static std::filesystem::path TruncatedCopy(const std::filesystem::path& source, const std::string& name,
                                               double fraction);
};

}  // namespace kesto::testing
