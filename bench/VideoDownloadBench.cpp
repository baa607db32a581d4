// A large video through the app's own path: DownloadService on a routine runner advanced by
// headless engine frames, as the playlist starts it. The body goes to a temporary file beside the
// video as it arrives, and is checked, flushed and put in place on the file-writing thread. The
// file comes from a loopback content server (the kesto-cdn tool in its own process, so that its
// copy of the file does not count here). Reports throughput (tap to stored), the time from the
// last byte to the file in place, and the process's peak resident memory as a ratio to the file
// size, in all and as added by the run: no part of the body is held in memory beyond the
// transfer's buffers (goal for the added ratio: 0.1 or less). Also the longest frame of the run
// (goal: under 100 ms), and the throughput against curl storing the same file followed by a sync
// of it (goal: 0.8 or more). KESTO_BENCH_DOWNLOAD_MB sets the size (default 200).

#include <benchmark/benchmark.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/LoopbackDownload.h"
#include "catalogue/DownloadService.h"
#include "catalogue/FileUtils.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/net/WebRequestManager.h"
#include "engine/platform/Application.h"
#include "engine/platform/HeadlessBackend.h"
#include "services/RoutineService.h"
#include "tests/support/FakeMedia.h"

namespace fs = std::filesystem;
using namespace kesto;
using kesto::bench::LoopbackDownload;
using kesto::engine::Engine;
using kesto::engine::WebRequestManager;
using Clock = std::chrono::steady_clock;

namespace {

// The file is served from content/ below the folder; the app's data folder is data/ beside it.
LoopbackDownload loopback;

bool StartServer() {
    if (!loopback.Start("content")) return false;
    fs::create_directories(loopback.Folder() / "data");
    return true;
}

// Seconds from the last byte received to the file stored in the last run, and its longest frame.
double writeSeconds = 0;
double longestFrameSeconds = 0;

// The peer: curl storing the same file, then a sync of that file, as the app's write ends
// with its flush to the disk. Seconds, or a negative value on failure.
double SecondsOfCurlToFile() {
    const auto file = loopback.Folder() / "data" / "curl.mp4";
    const auto start = Clock::now();
    auto run = [](std::vector<std::string> arguments) {
        const pid_t child = LoopbackDownload::Spawn(std::move(arguments));
        int status = 0;
        if (child > 0) waitpid(child, &status, 0);
        return child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    const bool stored = run({"curl", "-s", "-o", file.string(), loopback.Url()}) && run({"sync", file.string()});
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::error_code removed;
    fs::remove(file, removed);
    return stored ? seconds : -1.0;
}

// Downloads and writes the file once; the seconds it took, or a negative value on failure.
double SecondsOfDownloadAndWrite() {
    testing::FakeMedia media("large", ".mp4");
    bool ended = false;
    std::string error = "no answer";
    const auto start = Clock::now();
    Clock::time_point lastByte = start;
    DownloadService downloader(*RoutineService::GetNewInstance());
    const std::string file = FileUtils::GetVideoFilePath(media);
    if (!FileUtils::PrepareVideoFolder(FileUtils::GetVideoFolderPath(media), file)) return -1.0;
    error = "no answer";
    downloader.DownloadVideo(
        loopback.Url(), file,
        [&] {
            std::error_code sized;
            error = fs::file_size(file, sized) == loopback.FileBytes() ? "" : "short body";
            writeSeconds = std::chrono::duration<double>(Clock::now() - lastByte).count();
            ended = true;
        },
        [&](const std::string& text) {
            error = text;
            ended = true;
        },
        [&](const engine::TransferProgress& progress) {
            if (progress.received < loopback.FileBytes()) lastByte = Clock::now();
        });
    longestFrameSeconds = 0;
    while (!ended) {
        const auto frameStart = Clock::now();
        Engine::RunFrame();
        longestFrameSeconds =
            std::max(longestFrameSeconds, std::chrono::duration<double>(Clock::now() - frameStart).count());
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const auto end = Clock::now();
    std::error_code removed;
    fs::remove_all(loopback.Folder() / "data" / FileUtils::VIDEO_FOLDER, removed);
    return error.empty() ? std::chrono::duration<double>(end - start).count() : -1.0;
}

}  // namespace

// One iteration: the peak resident size only grows, so later ones would measure nothing new.
static void BM_DownloadServiceAndWriteFile(benchmark::State& state) {
    if (loopback.Url().empty()) {
        state.SkipWithError("the content server did not start");
        return;
    }
    engine::Log::SetEcho(false);
    engine::Application::SetPersistentDataPath((loopback.Folder() / "data").string());
    // The real clock, as in the window: on the virtual clock a transfer shows on a fixed schedule
    // of frames, which would measure the schedule instead of the download.
    Engine::Start(std::make_unique<engine::HeadlessBackend>(engine::ClockKind::Real));
    const double residentBefore = LoopbackDownload::PeakResidentBytes();
    double seconds = 0;
    double curlSeconds = 0;
    for (auto _ : state) {
        curlSeconds = SecondsOfCurlToFile();
        seconds = SecondsOfDownloadAndWrite();
        if (seconds < 0 || curlSeconds < 0) {
            state.SkipWithError("the download or the write failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
    Engine::Shutdown();
    if (seconds < 0) return;
    const double megabytes = loopback.FileMegabytes();
    state.counters["file_MB"] = megabytes;
    state.counters["download_and_write_MBps"] = megabytes / seconds;
    state.counters["write_ms"] = writeSeconds * 1000;
    state.counters["longest_frame_ms"] = longestFrameSeconds * 1000;
    state.counters["curl_to_file_and_sync_MBps"] = megabytes / curlSeconds;
    state.counters["throughput_ratio_to_curl"] = curlSeconds / seconds;
    state.counters["rss_before_MB"] = residentBefore / (1 << 20);
    state.counters["peak_rss_ratio_to_file"] =
        LoopbackDownload::PeakResidentBytes() / static_cast<double>(loopback.FileBytes());
    // What the transfer and the write added to what the process held before them.
    state.counters["added_rss_ratio_to_file"] =
        (LoopbackDownload::PeakResidentBytes() - residentBefore) / static_cast<double>(loopback.FileBytes());
}
BENCHMARK(BM_DownloadServiceAndWriteFile)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!StartServer()) std::fprintf(stderr, "VideoDownloadBench: could not start the content server\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    WebRequestManager::Shutdown();
    loopback.Stop();
    return 0;
}
