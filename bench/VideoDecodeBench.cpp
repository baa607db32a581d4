// Video decoding against the ffmpeg command on the same files in the same run. The decoder hands
// 4:2:0 pictures on as decoded (the renderer converts them where it draws), so its anchor is ffmpeg
// leaving the pictures as decoded; ffmpeg converting to RGBA, as the decoder once did, is printed
// beside it. Figures: decoding speed (goal: 0.9 of ffmpeg's or better), processor time of
// real-time playback (goal: 0.85 of ffmpeg -re -i X -f null - or lower) and the time from a seek
// request to its completion.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/media/VideoDecoder.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestVideos.h"

using kesto::engine::Log;
using kesto::engine::VideoAudioOutput;
using kesto::engine::VideoDecoder;
using kesto::testing::ChildProcess;
using kesto::testing::TestVideos;
using Clock = std::chrono::steady_clock;

namespace {

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// What ffmpeg hands its null output: pictures converted to RGBA as ours are, or left as decoded.
enum class FfmpegPictures { Rgba, AsDecoded };

int RunFfmpeg(const std::string& path, bool realTime, FfmpegPictures pictures) {
    std::vector<std::string> arguments = {"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error"};
    if (realTime) arguments.push_back("-re");
    arguments.insert(arguments.end(), {"-i", path});
    if (pictures == FfmpegPictures::Rgba) arguments.insert(arguments.end(), {"-pix_fmt", "rgba"});
    arguments.insert(arguments.end(), {"-f", "null", "-"});
    return ChildProcess::Run(arguments);
}

double FfmpegCpuSeconds(const std::string& path, bool realTime, FfmpegPictures pictures) {
    const double before = CpuSeconds(RUSAGE_CHILDREN);
    if (RunFfmpeg(path, realTime, pictures) != 0) return -1;
    return CpuSeconds(RUSAGE_CHILDREN) - before;
}

void WaitPrepared(VideoDecoder& decoder) {
    while (!decoder.IsPrepared()) {
        decoder.Update(0);
        std::this_thread::yield();
    }
}

// Decodes every frame as fast as the decoder goes: the clock is moved to the next frame
// as soon as the picture of the current one has arrived.
void BM_DecodeThroughput1080p(benchmark::State& state) {
    const std::string path = TestVideos::BenchVideo(1920, 1080, 30).string();
    for (auto _ : state) {
        const auto ffmpegRgbaStart = Clock::now();
        if (RunFfmpeg(path, false, FfmpegPictures::Rgba) != 0) state.SkipWithError("ffmpeg failed");
        const double ffmpegRgbaSeconds = SecondsSince(ffmpegRgbaStart);
        const auto ffmpegStart = Clock::now();
        if (RunFfmpeg(path, false, FfmpegPictures::AsDecoded) != 0) state.SkipWithError("ffmpeg failed");
        const double ffmpegSeconds = SecondsSince(ffmpegStart);

        const auto start = Clock::now();
        VideoDecoder decoder;
        decoder.SetAudioOutputMode(VideoAudioOutput::None);
        decoder.Prepare(path);
        WaitPrepared(decoder);
        int ends = 0;
        decoder.onEndReached.Subscribe([&] { ++ends; });
        decoder.Play();
        double clock = 0;
        std::int64_t shown = 0;
        std::optional<std::int64_t> lastShown;
        while (ends == 0) {
            decoder.Update(clock);
            if (decoder.PictureFrame() == decoder.Frame() && decoder.PictureFrame() != lastShown) {
                lastShown = decoder.PictureFrame();
                ++shown;
                clock = double(decoder.Frame() + 1) / decoder.FrameRate();
            } else {
                std::this_thread::yield();
            }
        }
        const double seconds = SecondsSince(start);
        state.counters["frames"] = double(shown);
        state.counters["fps"] = double(shown) / seconds;
        state.counters["ffmpeg_fps"] = double(decoder.FrameCount()) / ffmpegSeconds;
        state.counters["ratio_to_ffmpeg"] = ffmpegSeconds / seconds;
        state.counters["ratio_to_ffmpeg_rgba"] = ffmpegRgbaSeconds / seconds;
    }
}
BENCHMARK(BM_DecodeThroughput1080p)->Iterations(1)->Unit(benchmark::kSecond);

// Plays a 10 s 720p video in real time, the frame loop ticking 60 times a second, and compares
// the processor time of the whole process with that of ffmpeg -re over the same file.
void BM_PlayRealTimeCpu720p(benchmark::State& state) {
    const std::string path = TestVideos::BenchVideo(1280, 720, 10).string();
    for (auto _ : state) {
        const double ffmpegCpu = FfmpegCpuSeconds(path, true, FfmpegPictures::Rgba);
        // The anchor of the playback goal: ffmpeg -re -i X -f null -, pictures left as decoded.
        const double ffmpegPlainCpu = FfmpegCpuSeconds(path, true, FfmpegPictures::AsDecoded);
        if (ffmpegCpu < 0 || ffmpegPlainCpu < 0) state.SkipWithError("ffmpeg failed");

        const double cpuBefore = CpuSeconds(RUSAGE_SELF);
        VideoDecoder decoder;
        decoder.SetAudioOutputMode(VideoAudioOutput::None);
        decoder.Prepare(path);
        int ends = 0;
        decoder.onEndReached.Subscribe([&] { ++ends; });
        decoder.Play();
        const auto start = Clock::now();
        auto tick = start;
        while (ends == 0) {
            decoder.Update(SecondsSince(start));
            tick += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(tick);
        }
        const double cpu = CpuSeconds(RUSAGE_SELF) - cpuBefore;
        state.counters["cpu_s"] = cpu;
        state.counters["ffmpeg_rgba_cpu_s"] = ffmpegCpu;
        state.counters["ratio_to_ffmpeg_rgba"] = cpu / ffmpegCpu;
        state.counters["ffmpeg_cpu_s"] = ffmpegPlainCpu;
        state.counters["ratio_to_ffmpeg"] = cpu / ffmpegPlainCpu;
    }
}
BENCHMARK(BM_PlayRealTimeCpu720p)->Iterations(1)->Unit(benchmark::kSecond);

// From SetFrame to the seek-completed event, for targets around the middle of the 1080p file.
void BM_SeekLatency1080p(benchmark::State& state) {
    Log::SetEcho(false);
    const std::string path = TestVideos::BenchVideo(1920, 1080, 30).string();
    VideoDecoder decoder;
    decoder.SetAudioOutputMode(VideoAudioOutput::None);
    decoder.Prepare(path);
    WaitPrepared(decoder);
    int completed = 0;
    decoder.onSeekCompleted.Subscribe([&] { ++completed; });
    const std::int64_t middle = decoder.FrameCount() / 2;
    std::int64_t step = 0;
    for (auto _ : state) {
        const std::int64_t target = middle + (step++ % 7) * 13 - 39;
        const int before = completed;
        const auto start = Clock::now();
        decoder.SetFrame(target);
        while (completed == before) {
            decoder.Update(0);
            std::this_thread::yield();
        }
        state.SetIterationTime(SecondsSince(start));
    }
}
BENCHMARK(BM_SeekLatency1080p)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
