// A large video through the app's own path: DownloadService on a routine runner advanced by
// headless engine frames, and FileUtils::WriteFile of the body in the success callback, as the
// playlist does. The file comes from a loopback content server (the kesto-cdn tool in its own
// process, so that its copy of the file does not count here). Reports throughput, the time of
// the write, and the process's peak resident memory as a ratio to the file size, in all and as
// added by the run: the body is held once, and the callback must not add a second copy (goal for
// the added ratio: 1.1 or less). KESTO_BENCH_DOWNLOAD_MB sets the size (default 200).

#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/DownloadService.h"
#include "catalogue/FileUtils.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/HeadlessBackend.h"
#include "engine/Log.h"
#include "engine/WebRequestManager.h"
#include "services/RoutineService.h"
#include "tests/support/FakeMedia.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace kesto;
using kesto::engine::Engine;
using kesto::engine::WebRequestManager;
using Clock = std::chrono::steady_clock;

namespace {

struct Setup {
    fs::path folder;
    std::size_t fileBytes = 0;
    pid_t server = -1;
    std::string url;
};
Setup setup;

std::size_t DownloadBytes() {
    const char* megabytes = std::getenv("KESTO_BENCH_DOWNLOAD_MB");
    const long value = megabytes ? std::atol(megabytes) : 200;
    return static_cast<std::size_t>(value > 0 ? value : 200) << 20;
}

// Written in slices, so that making the file does not raise this process's peak memory.
bool WriteLargeFile(const fs::path& file, std::size_t bytes) {
    std::ofstream out(file, std::ios::binary);
    std::vector<char> slice(1 << 20);
    for (std::size_t i = 0; i < slice.size(); ++i) slice[i] = static_cast<char>(i * 31 + i / 977);
    for (std::size_t written = 0; written < bytes; written += slice.size()) {
        out.write(slice.data(), static_cast<std::streamsize>(std::min(slice.size(), bytes - written)));
    }
    return static_cast<bool>(out);
}

pid_t SpawnServer(const fs::path& program, const fs::path& root, int outputFd) {
    std::vector<std::string> arguments = {program.string(), "--root", root.string(), "--port", "0"};
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

std::string ReadLine(int fd) {
    std::string line;
    while (line.find('\n') == std::string::npos) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 20000) <= 0) return {};
        char buffer[256];
        const ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n <= 0) return {};
        line.append(buffer, static_cast<std::size_t>(n));
    }
    return line.substr(0, line.find('\n'));
}

bool StartServer() {
    std::string pattern = (fs::temp_directory_path() / "kesto-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return false;
    setup.folder = pattern;
    fs::create_directories(setup.folder / "content");
    fs::create_directories(setup.folder / "data");
    setup.fileBytes = DownloadBytes();
    if (!WriteLargeFile(setup.folder / "content" / "large.mp4", setup.fileBytes)) return false;

    const fs::path cdn = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "kesto-cdn";
    int out[2];
    if (pipe(out) != 0) return false;
    setup.server = SpawnServer(cdn, setup.folder / "content", out[1]);
    close(out[1]);
    const std::string line = ReadLine(out[0]);
    close(out[0]);
    const std::string prefix = "listening on ";
    if (setup.server < 0 || !line.starts_with(prefix)) return false;
    setup.url = line.substr(prefix.size()) + "large.mp4";
    return true;
}

void StopServer() {
    WebRequestManager::Shutdown();
    if (setup.server > 0) {
        kill(setup.server, SIGTERM);
        waitpid(setup.server, nullptr, 0);
    }
    std::error_code error;
    if (!setup.folder.empty()) fs::remove_all(setup.folder, error);
}

double PeakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) * 1024.0;
}

// Seconds spent in the whole-file write of the last run.
double writeSeconds = 0;

// Downloads and writes the file once; the seconds it took, or a negative value on failure.
double SecondsOfDownloadAndWrite() {
    testing::FakeMedia media("large", ".mp4");
    bool ended = false;
    std::string error = "no answer";
    const auto start = Clock::now();
    DownloadService downloader(*RoutineService::GetNewInstance());
    downloader.DownloadVideo(
        setup.url,
        [&](std::span<const std::uint8_t> bytes) {
            const auto writing = Clock::now();
            error = bytes.size() == setup.fileBytes ? FileUtils::WriteFile(media, FileUtils::GetVideoFilePath(media), bytes)
                                                     : "short body";
            writeSeconds = std::chrono::duration<double>(Clock::now() - writing).count();
            ended = true;
        },
        [&](const std::string& text) {
            error = text;
            ended = true;
        },
        nullptr);
    while (!ended) {
        Engine::RunFrame();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const auto end = Clock::now();
    std::error_code removed;
    fs::remove_all(setup.folder / "data" / FileUtils::VIDEO_FOLDER, removed);
    return error.empty() ? std::chrono::duration<double>(end - start).count() : -1.0;
}

}  // namespace

// One iteration: the peak resident size only grows, so later ones would measure nothing new.
static void BM_DownloadServiceAndWriteFile(benchmark::State& state) {
    if (setup.url.empty()) {
        state.SkipWithError("the content server did not start");
        return;
    }
    engine::Log::SetEcho(false);
    engine::Application::SetPersistentDataPath((setup.folder / "data").string());
    Engine::Start(std::make_unique<engine::HeadlessBackend>(engine::ClockKind::Virtual));
    Engine::Hook(engine::FrameHook::BeforeRoutines).Subscribe(&WebRequestManager::Poll);
    const double residentBefore = PeakResidentBytes();
    double seconds = 0;
    for (auto _ : state) {
        seconds = SecondsOfDownloadAndWrite();
        if (seconds < 0) {
            state.SkipWithError("the download or the write failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
    Engine::Shutdown();
    if (seconds < 0) return;
    const double megabytes = static_cast<double>(setup.fileBytes) / (1 << 20);
    state.counters["file_MB"] = megabytes;
    state.counters["download_and_write_MBps"] = megabytes / seconds;
    state.counters["write_ms"] = writeSeconds * 1000;
    state.counters["rss_before_MB"] = residentBefore / (1 << 20);
    state.counters["peak_rss_ratio_to_file"] = PeakResidentBytes() / static_cast<double>(setup.fileBytes);
    // What the transfer and the write added to what the process held before them.
    state.counters["added_rss_ratio_to_file"] = (PeakResidentBytes() - residentBefore) / static_cast<double>(setup.fileBytes);
}
BENCHMARK(BM_DownloadServiceAndWriteFile)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!StartServer()) std::fprintf(stderr, "VideoDownloadBench: could not start the content server\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopServer();
    return 0;
}
