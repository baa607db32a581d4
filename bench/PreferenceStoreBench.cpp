// What a preference costs: reads come from SQLite's page cache, each write is one committed
// transaction that reaches the disk before it returns.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/store/PreferenceStore.h"

using kesto::engine::PreferenceStore;
namespace fs = std::filesystem;

namespace {

// Owns a fresh folder for one benchmark. Declare it before the store, so that the store is
// destroyed first and the folder is removed after it.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "kesto-prefs-bench-XXXXXX").string();
        // mkdtemp fills in the X characters within the string itself, so the pattern holds the
        // real path afterwards.
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~TemporaryFolder() {
        std::error_code error;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        fs::remove_all(path, error);
    }
    fs::path path;
};

void BM_PreferenceStoreSetInt(benchmark::State& state) {
    TemporaryFolder folder;
    PreferenceStore store(folder.path / "prefs.db");
    std::int32_t value = 0;
    // Counting up makes each write store a new value.
    for (auto _ : state) store.SetInt("video_count", ++value);
}
BENCHMARK(BM_PreferenceStoreSetInt);

void BM_PreferenceStoreGetInt(benchmark::State& state) {
    TemporaryFolder folder;
    PreferenceStore store(folder.path / "prefs.db");
    for (int i = 0; i < 20; ++i) store.SetInt("key" + std::to_string(i), i);
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("key7", 0));
}
BENCHMARK(BM_PreferenceStoreGetInt);

void BM_PreferenceStoreOpen(benchmark::State& state) {
    TemporaryFolder folder;
    {
        // The inner scope closes the filled store before the timed loop opens it again.
        PreferenceStore store(folder.path / "prefs.db");
        for (int i = 0; i < 20; ++i) store.SetInt("key" + std::to_string(i), i);
    }
    // The store is destroyed in each iteration, so the time covers closing as well as opening.
    for (auto _ : state) PreferenceStore store(folder.path / "prefs.db");
}
BENCHMARK(BM_PreferenceStoreOpen);

}  // namespace

BENCHMARK_MAIN();
