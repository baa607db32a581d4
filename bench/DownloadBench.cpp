// A large download from a loopback content server (the kesto-cdn tool in its own process)
// through WebRequest, against the curl command-line tool fetching the same file in the same
// run. Reports the throughput ratio to curl (goal: 0.9 or more) and the process's peak resident
// memory as a ratio to the file size (goal: 1.1 or less). KESTO_BENCH_DOWNLOAD_MB sets the size
// (default 200).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "bench/LoopbackDownload.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestManager.h"

using kesto::bench::LoopbackDownload;
using kesto::engine::WebRequest;
using kesto::engine::WebRequestManager;
using kesto::engine::WebRequestResult;
using Clock = std::chrono::steady_clock;

namespace {

LoopbackDownload loopback;

// Wall seconds from spawning curl to its exit, so process start-up counts against curl. A failed
// spawn, a death by signal or a non-zero exit gives -1, which the benchmark treats as failure.
double SecondsOfCurl() {
    const int devNull = ::open("/dev/null", O_WRONLY);
    const auto start = Clock::now();
    const pid_t curl = LoopbackDownload::Spawn({"curl", "-s", "-o", "/dev/null", loopback.Url()}, devNull);
    int status = 0;
    if (curl > 0) waitpid(curl, &status, 0);
    const auto end = Clock::now();
    close(devNull);
    return curl > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0
               ? std::chrono::duration<double>(end - start).count()
               : -1.0;
}

// No engine frame loop runs here, so this loop must poll the manager itself for the transfer to
// advance. The 200 microsecond sleep keeps it from spinning, at the cost of noticing the end
// slightly late.
double SecondsOfWebRequest() {
    const auto start = Clock::now();
    const auto request = WebRequest::Get(loopback.Url());
    while (!request->IsDone()) {
        WebRequestManager::Poll();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const auto end = Clock::now();
    // A success result alone is not enough: a body of the wrong length would make the throughput
    // figure meaningless.
    const bool whole = request->Result() == WebRequestResult::Success && request->Body().size() == loopback.FileBytes();
    return whole ? std::chrono::duration<double>(end - start).count() : -1.0;
}

}  // namespace

static void BM_DownloadLargeFile(benchmark::State& state) {
    if (loopback.Url().empty()) {
        state.SkipWithError("the content server did not start");
        return;
    }
    // Read before the first transfer, so the report shows how much of the final peak was already
    // there.
    const double residentBefore = LoopbackDownload::PeakResidentBytes();
    // Start values larger than any real run, so the first iteration replaces both.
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
        // Only the WebRequest time is reported as the iteration's time; curl's run shows up in the
        // counters alone.
        state.SetIterationTime(ours);
    }
    const double megabytes = loopback.FileMegabytes();
    state.counters["file_MB"] = megabytes;
    state.counters["webrequest_MBps"] = megabytes / bestOurs;
    state.counters["curl_MBps"] = megabytes / bestCurl;
    // Both sides fetch the same file, so the sizes cancel and the times swap places: curl at 0.9 s
    // against 1.0 s here gives 0.9, just meeting the goal.
    state.counters["throughput_ratio_to_curl"] = bestCurl / bestOurs;
    state.counters["rss_before_MB"] = residentBefore / (1 << 20);
    // The peak covers the whole process, baseline included: 220 MB for a 200 MB file gives 1.1.
    state.counters["peak_rss_ratio_to_file"] =
        LoopbackDownload::PeakResidentBytes() / static_cast<double>(loopback.FileBytes());
}
BENCHMARK(BM_DownloadLargeFile)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Not fatal here: the benchmark finds the empty URL and reports the error itself.
    if (!loopback.Start()) std::fprintf(stderr, "DownloadBench: could not start the content server\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    WebRequestManager::Shutdown();
    loopback.Stop();
    return 0;
}
