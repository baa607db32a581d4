// The headless demo tour (scenes/demo-tour.scenario) as `make demo` runs it: the real executable
// against the content server on loopback, with the server's delay on each answer. Its wall time
// is compared with the same tour run with KESTO_HEADLESS_GATE=pace, where no frame waits for a
// video's picture: the lower bound of what decoding may add (goal: 1.3 or less). Needs the
// packed demo content in the build folder (`make demo` makes it).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/LoopbackDownload.h"
#include "tests/support/CdnProcess.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;
using kesto::bench::LoopbackDownload;
using Clock = std::chrono::steady_clock;

namespace {

const fs::path BUILD = fs::read_symlink("/proc/self/exe").parent_path().parent_path();

// The content server's address from its first line ("listening on ADDRESS ..."), or empty.
std::string AddressOf(const std::string& line) {
    const std::string prefix = "listening on ";
    if (!line.starts_with(prefix)) return {};
    return line.substr(prefix.size(), line.find(' ', prefix.size()) - prefix.size());
}

// One tour in a fresh data folder; its wall seconds, or a negative value when it failed.
double SecondsOfTour(const std::string& base, bool waitForPictures) {
    kesto::testing::TempFolder folder;
    std::ofstream(folder / "config.json") << "{ \"contentBaseUrl\": \"" << base << "\" }\n";
    fs::create_directories(folder / "shots");
    if (waitForPictures) unsetenv("KESTO_HEADLESS_GATE");
    else setenv("KESTO_HEADLESS_GATE", "pace", 1);
    const int devNull = ::open("/dev/null", O_WRONLY);
    const auto start = Clock::now();
    const pid_t app = LoopbackDownload::Spawn(
        {(BUILD / "kesto-rhymes").string(), "--config", (folder / "config.json").string(), "--data-dir",
         (folder / "data").string(), "--assets", (BUILD / "pack" / "assets").string(), "--net", "on", "--headless",
         "--script", std::string(KESTO_SOURCE_DIR) + "/scenes/demo-tour.scenario", "--trace",
         (folder / "trace.jsonl").string(), "--screenshot-dir", (folder / "shots").string()},
        devNull);
    int status = 0;
    if (app > 0) waitpid(app, &status, 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    close(devNull);
    unsetenv("KESTO_HEADLESS_GATE");
    return app > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1.0;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

static void BM_DemoTour(benchmark::State& state) {
    if (!fs::is_directory(BUILD / "pack" / "content")) {
        state.SkipWithError("no packed demo content: run make demo first");
        return;
    }
    kesto::testing::CdnProcess server(
        {"--root", (BUILD / "pack" / "content").string(), "--port", "0", "--delay-ms", "1500"});
    const std::string base = AddressOf(server.FirstLine());
    if (base.empty()) {
        state.SkipWithError("the content server did not start");
        return;
    }
    std::vector<double> tours, lowerBounds;
    for (auto _ : state) {
        const double tour = SecondsOfTour(base, true);
        const double lowerBound = SecondsOfTour(base, false);
        if (tour < 0 || lowerBound < 0) {
            state.SkipWithError("a tour failed");
            break;
        }
        tours.push_back(tour);
        lowerBounds.push_back(lowerBound);
        state.SetIterationTime(tour);
    }
    server.StopWith(SIGTERM);
    if (tours.empty()) return;
    state.counters["tour_s"] = Median(tours);
    state.counters["no_wait_tour_s"] = Median(lowerBounds);
    state.counters["ratio_to_no_wait"] = Median(tours) / Median(lowerBounds);
}
BENCHMARK(BM_DemoTour)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
