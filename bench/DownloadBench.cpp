// A large download from a loopback content server (the kesto-cdn tool in its own process)
// through WebRequest, against the curl command-line tool fetching the same file in the same
// run. Reports the throughput ratio to curl (goal: 0.9 or more) and the process's peak resident
// memory as a ratio to the file size (goal: 1.1 or less). KESTO_BENCH_DOWNLOAD_MB sets the size
// (default 200).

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
#include <fcntl.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/WebRequest.h"
#include "engine/WebRequestManager.h"

extern char** environ;

namespace fs = std::filesystem;
using kesto::engine::WebRequest;
using kesto::engine::WebRequestManager;
using kesto::engine::WebRequestResult;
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

pid_t Spawn(std::vector<std::string> arguments, int outputFd) {
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outputFd >= 0) posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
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
    setup.fileBytes = DownloadBytes();
    if (!WriteLargeFile(setup.folder / "large.mp4", setup.fileBytes)) return false;

    const fs::path cdn = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "kesto-cdn";
    int out[2];
    if (pipe(out) != 0) return false;
    setup.server = Spawn({cdn.string(), "--root", setup.folder.string(), "--port", "0"}, out[1]);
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

double SecondsOfCurl() {
    const int devNull = ::open("/dev/null", O_WRONLY);
    const auto start = Clock::now();
    const pid_t curl = Spawn({"curl", "-s", "-o", "/dev/null", setup.url}, devNull);
    int status = 0;
    if (curl > 0) waitpid(curl, &status, 0);
    const auto end = Clock::now();
    close(devNull);
    return curl > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::chrono::duration<double>(end - start).count()
                                                                     : -1.0;
}

double SecondsOfWebRequest() {
    const auto start = Clock::now();
    const auto request = WebRequest::Get(setup.url);
    while (!request->IsDone()) {
        WebRequestManager::Poll();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const auto end = Clock::now();
    const bool whole = request->Result() == WebRequestResult::Success && request->Body().size() == setup.fileBytes;
    return whole ? std::chrono::duration<double>(end - start).count() : -1.0;
}

double PeakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) * 1024.0;
}

}  // namespace

static void BM_DownloadLargeFile(benchmark::State& state) {
    if (setup.url.empty()) {
        state.SkipWithError("the content server did not start");
        return;
    }
    const double residentBefore = PeakResidentBytes();
    double bestCurl = 1e9, bestOurs = 1e9;
    for (auto _ : state) {
        const double curl = SecondsOfCurl();
        const double ours = SecondsOfWebRequest();
        if (curl < 0 || ours < 0) {
            state.SkipWithError("a download failed");
            return;
        }
        bestCurl = std::min(bestCurl, curl);
        bestOurs = std::min(bestOurs, ours);
        state.SetIterationTime(ours);
    }
    const double megabytes = static_cast<double>(setup.fileBytes) / (1 << 20);
    state.counters["file_MB"] = megabytes;
    state.counters["webrequest_MBps"] = megabytes / bestOurs;
    state.counters["curl_MBps"] = megabytes / bestCurl;
    state.counters["throughput_ratio_to_curl"] = bestCurl / bestOurs;
    state.counters["rss_before_MB"] = residentBefore / (1 << 20);
    state.counters["peak_rss_ratio_to_file"] = PeakResidentBytes() / static_cast<double>(setup.fileBytes);
}
BENCHMARK(BM_DownloadLargeFile)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!StartServer()) std::fprintf(stderr, "DownloadBench: could not start the content server\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopServer();
    return 0;
}
