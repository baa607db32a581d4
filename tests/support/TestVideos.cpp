/*
 * Builds ffmpeg command lines for small test clips and keeps the results in one temporary folder
 * per process. The public makers derive a file name from their parameters and pass it to Make,
 * which runs ffmpeg only when that name does not exist yet. Damaged files are cut from finished
 * videos or written directly. One mutex guards the making of files, so tests on several threads
 * can ask for the same clip.
 */
#include "tests/support/TestVideos.h"

#include <unistd.h>

#include <cmath>
#include <fstream>
#include <mutex>
#include <random>
#include <stdexcept>

#include "tests/support/ChildProcess.h"

namespace kesto::testing {

namespace fs = std::filesystem;

namespace {

// Owns the folder for the life of the process.
struct MediaFolder {
    fs::path path;
    // The process id and a random number keep test processes that run side by side out of each
    // other's folders.
    MediaFolder() {
        std::random_device random;
        path =
            fs::temp_directory_path() / ("kesto-media-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
        fs::create_directories(path);
    }
    ~MediaFolder() {
        // The overload with an error code reports a failed removal without throwing, which a
        // destructor must not do.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

std::mutex makeMutex;

std::string RateText(VideoRate rate) { return std::to_string(rate.numerator) + "/" + std::to_string(rate.denominator); }

// For file names, where the slash of RateText would start a subfolder: 30000/1001 becomes
// 30000_1001.
std::string RateName(VideoRate rate) { return std::to_string(rate.numerator) + "_" + std::to_string(rate.denominator); }

// std::to_string writes six decimals, so 0.5 arrives as 0.500000 and leaves as 0.5. For 10 the
// zeros are stripped only as far as the point, giving "10." and then "10", so the zero of the
// whole number survives.
std::string Number(double value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

fs::path TestVideos::Folder() {
    // Created on the first call and destroyed at normal process exit, which removes the files.
    static MediaFolder folder;
    return folder.path;
}

// The name is the cache key: whatever changes the output must be part of it, or a caller gets a
// file made with other arguments. A failed run throws and leaves no target, so the next call tries
// again.
fs::path TestVideos::Make(const std::string& name, std::vector<std::string> arguments) {
    std::lock_guard lock(makeMutex);
    const fs::path target = Folder() / name;
    if (fs::exists(target)) return target;
    // ffmpeg picks the container from the extension, so the mark goes in front of the name. The
    // rename at the end means that a file under its final name is a finished one; -y lets a retry
    // overwrite a leftover partial.
    const fs::path partial = Folder() / ("partial-" + name);
    arguments.insert(arguments.begin(), {"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-y"});
    arguments.push_back(partial.string());
    if (ChildProcess::Run(arguments) != 0) throw std::runtime_error("ffmpeg could not make " + name);
    fs::rename(partial, target);
    return target;
}

fs::path TestVideos::Video(VideoContainer container, VideoRate rate, VideoSound sound) {
    const bool mp4 = container == VideoContainer::Mp4H264;
    const bool tone = sound == VideoSound::SineTone;
    const std::string name = std::string("video-") + RateName(rate) + (tone ? "-tone" : "") + (mp4 ? ".mp4" : ".webm");
    std::vector<std::string> arguments = {
        "-f", "lavfi", "-i", "testsrc2=size=160x90:rate=" + RateText(rate) + ":duration=" + Number(SECONDS)};
    // The second input has to be listed before the codec options, which apply to the output file
    // that Make appends last.
    if (tone) {
        arguments.insert(arguments.end(),
                         {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=" + Number(SECONDS)});
    }
    if (mp4) {
        // B-frames, as real videos have: pictures decoded out of order and pictures nothing
        // refers to, which seeking must handle.
        arguments.insert(arguments.end(),
                         {"-c:v", "libx264", "-preset", "ultrafast", "-bf", "3", "-pix_fmt", "yuv420p"});
        if (tone) arguments.insert(arguments.end(), {"-c:a", "aac"});
    } else {
        arguments.insert(arguments.end(), {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8"});
        if (tone) arguments.insert(arguments.end(), {"-c:a", "libopus"});
    }
    return Make(name, arguments);
}

// Frame n starts at n / rate, so a last frame that is cut short still counts: 4 s at 30000/1001 is
// 119.88, hence 120 frames, and at 25 fps exactly 100.
std::int64_t TestVideos::ExpectedFrames(VideoRate rate) {
    return static_cast<std::int64_t>(std::ceil(SECONDS * rate.Value()));
}

// An existing target is returned whatever the source and fraction, so each combination needs its
// own name. The length is rounded down: two thirds of 1000 bytes is 666.
fs::path TestVideos::TruncatedCopy(const fs::path& source, const std::string& name, double fraction) {
    std::lock_guard lock(makeMutex);
    const fs::path target = Folder() / name;
    if (fs::exists(target)) return target;
    std::ifstream in(source, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes.resize(static_cast<std::size_t>(bytes.size() * fraction));
    std::ofstream(target, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return target;
}

fs::path TestVideos::TruncatedMp4() {
    // Video takes and releases makeMutex while the arguments are evaluated, before TruncatedCopy
    // locks it; calling it under the lock would deadlock. ffmpeg writes the MP4 index after the
    // media data by default, so the cut removes it.
    return TruncatedCopy(Video(VideoContainer::Mp4H264, {25, 1}, VideoSound::None), "truncated.mp4", 1.0 / 3);
}

fs::path TestVideos::TruncatedWebm() {
    // WebM keeps its track headers at the front, so they survive the cut.
    return TruncatedCopy(Video(VideoContainer::WebmVp9, {25, 1}, VideoSound::None), "truncated.webm", 2.0 / 3);
}

fs::path TestVideos::TextFileNamedMp4() {
    std::lock_guard lock(makeMutex);
    const fs::path target = Folder() / "not-a-video.mp4";
    if (!fs::exists(target)) {
        std::ofstream(target) << "This is a shopping list, not a video.\nmilk\nbread\napples\n";
    }
    return target;
}

// A file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> TestVideos::Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

fs::path TestVideos::MissingFile() { return Folder() / "no-such-video.mp4"; }

fs::path TestVideos::WavClip(double seconds, int sampleRate) {
    // The duration uses the same text in the name and in the filter: half a second at 48000 Hz
    // becomes tone-0.5s-48000.wav.
    return Make("tone-" + Number(seconds) + "s-" + std::to_string(sampleRate) + ".wav",
                {"-f", "lavfi", "-i",
                 "sine=frequency=440:sample_rate=" + std::to_string(sampleRate) + ":duration=" + Number(seconds),
                 "-c:a", "pcm_s16le"});
}

fs::path TestVideos::OggClip(double seconds, int sampleRate) {
    return Make("tone-" + Number(seconds) + "s-" + std::to_string(sampleRate) + ".ogg",
                {"-f", "lavfi", "-i",
                 "sine=frequency=440:sample_rate=" + std::to_string(sampleRate) + ":duration=" + Number(seconds),
                 "-c:a", "libvorbis"});
}

// The colour text goes into both the filter and the file name, so it must suit both. One odd side
// is enough for VP9: 64x48 gives an .mp4, 64x47 a .webm.
fs::path TestVideos::SolidVideo(int width, int height, const std::string& colour) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string source = "color=c=" + colour + ":size=" + size + ":rate=25:duration=1";
    if (width % 2 == 0 && height % 2 == 0) {
        // H.264 with half-size colour planes, as nearly every real video is.
        return Make("solid-" + size + "-" + colour + ".mp4",
                    {"-f", "lavfi", "-i", source, "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
    }
    // H.264 needs even sizes; VP9 with full-size colour planes takes any.
    return Make("solid-" + size + "-" + colour + ".webm",
                {"-f", "lavfi", "-i", source + ",format=yuv444p", "-c:v", "libvpx-vp9", "-deadline", "realtime",
                 "-cpu-used", "8", "-pix_fmt", "yuv444p"});
}

// At 5 frames a second even 600 s is only 3000 small pictures to encode.
fs::path TestVideos::LongVideo(int seconds) {
    return Make("long-" + std::to_string(seconds) + "s.mp4",
                {"-f", "lavfi", "-i", "testsrc2=size=160x90:rate=5:duration=" + std::to_string(seconds), "-c:v",
                 "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
}

// Both sides must be even, since libx264 refuses odd sizes in yuv420p and Make then throws.
fs::path TestVideos::BenchVideo(int width, int height, int seconds) {
    return Make(
        "bench-" + std::to_string(width) + "x" + std::to_string(height) + "-" + std::to_string(seconds) + "s.mp4",
        {"-f", "lavfi", "-i",
         "testsrc2=size=" + std::to_string(width) + "x" + std::to_string(height) +
             ":rate=30:duration=" + std::to_string(seconds),
         "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p"});
}

}  // namespace kesto::testing
