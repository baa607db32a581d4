// The catalogue screen: start-up to its first drawn frame, and the cost of its frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "config/SceneDelegates.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/StaticResets.h"
#include "engine/core/Trace.h"
#include "engine/platform/Application.h"
#include "engine/platform/HeadlessBackend.h"
#include "engine/store/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiScreenshot.h"
#include "scenes/SceneRegistry.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPictures.h"

using namespace kesto;
using namespace kesto::engine;
namespace fs = std::filesystem;

namespace {

// The demo's pictures under a generated catalogue of `items` entries.
struct GeneratedAssets {
    // How the entries animate.
    enum class Like {
        // The demo's own ten entries over and over (seven of them animated), each copy with a name
        // and a stored file of its own: many items start as the demo's few do.
        TheDemo,
        // The demo's seven animated rhymes, only the first `animated` entries with their frames.
        FirstAnimated,
    };

    kesto::testing::TempFolder folder;

    GeneratedAssets(int items, Like like, int animated = 0) {
        const fs::path demo = Resources::Root();
        for (const char* part : {"thumbnails", "thumbnailbg", "icons", "frames", "backgrounds"}) {
            fs::create_directory_symlink(demo / part, folder / part);
        }
        nlohmann::json list = nlohmann::json::array();
        if (like == Like::TheDemo) {
            const auto own = nlohmann::json::parse(Resources::LoadText("thumbnaildata").value_or("{}"));
            const auto& entries = own.at("mediaButtonInfo");
            for (int i = 0; i < items; ++i) {
                nlohmann::json entry = entries[static_cast<std::size_t>(i) % entries.size()];
                entry["mediaName"] = entry.value("mediaName", "") + " " + std::to_string(i);
                entry["fileDownloadName"] = entry.value("fileDownloadName", "") + "_" + std::to_string(i);
                list.push_back(std::move(entry));
            }
        } else {
            const char* ids[] = {"twinkle_star", "baa_baa",  "humpty_dumpty", "hickory_dock",
                                 "itsy_spider",  "row_boat", "hey_diddle"};
            for (int i = 0; i < items; ++i) {
                const std::string id = ids[i % 7];
                list.push_back({{"mediaDownloadableUrl", "videos/" + std::to_string(i) + ".mp4"},
                                {"mediaName", "Rhyme " + std::to_string(i)},
                                {"fileDownloadName", "r" + std::to_string(i)},
                                {"thumbnailPath", "thumbnails/" + id},
                                {"thumbnailBGPath", "thumbnailbg/Card"},
                                {"downloadButtonSpritPath", "icons/Download"},
                                {"playButtonSprite", "icons/Play"},
                                {"colorCodeForThumbBG", "#66CCFF"},
                                {"mediaAnimationSpritesPath", i < animated ? "frames/" + id : ""}});
            }
        }
        kesto::testing::TestPictures::WriteText(folder / "thumbnaildata.json",
                                                nlohmann::json{{"mediaButtonInfo", list}}.dump());
        Resources::SetRoot(folder.Path());
    }
    ~GeneratedAssets() { Resources::UseDefaultRoot(); }
};

struct App {
    kesto::testing::TempFolder data;

    App() {
        Log::SetEcho(false);
        Application::SetPersistentDataPath(data.Path().string());
        engine::StaticResets::ResetAll();
        Engine::Start(std::make_unique<HeadlessBackend>(ClockKind::Virtual));
        Application::SetScreen(1280, 720, 96);
        Ui::Install();
        scenes::RegisterScenes();
        SceneManager::LoadSceneNow(scenes::FIRST_SCENE);
        // The master's first frame asks for the catalogue scene; it is built in the next one.
        while (SceneManager::ActiveScene().name != SceneDelegates::MAIN_SCENE) Engine::RunFrame();
    }
    ~App() {
        Engine::Shutdown();
        UiScreenshot::Release();
    }
};

void StartUpToFirstDrawnFrame(benchmark::State& state, int items) {
    std::unique_ptr<GeneratedAssets> assets;
    if (items > 0) assets = std::make_unique<GeneratedAssets>(items, GeneratedAssets::Like::TheDemo);
    for (auto _ : state) {
        App app;
        benchmark::DoNotOptimize(UiScreenshot::Capture());
    }
}

// Seconds from a fresh start to the first drawn catalogue frame, with the catalogue already on
// the disk. The shutdown afterwards is no part of start-up and is left out.
double TimeStartUp() {
    std::optional<App> app;
    const auto start = std::chrono::steady_clock::now();
    app.emplace();
    benchmark::DoNotOptimize(UiScreenshot::Capture());
    const auto end = std::chrono::steady_clock::now();
    app.reset();
    return std::chrono::duration<double>(end - start).count();
}

double MedianStartUp(int items, int runs) {
    GeneratedAssets assets(items, GeneratedAssets::Like::TheDemo);
    std::vector<double> times;
    times.reserve(runs);
    for (int i = 0; i < runs; ++i) times.push_back(TimeStartUp());
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

static void BM_StartUpToFirstCatalogueFrame_Demo(benchmark::State& state) { StartUpToFirstDrawnFrame(state, 0); }
BENCHMARK(BM_StartUpToFirstCatalogueFrame_Demo)->Unit(benchmark::kMillisecond);

static void BM_StartUpToFirstCatalogueFrame_1000Items(benchmark::State& state) {
    StartUpToFirstDrawnFrame(state, 1000);
}
BENCHMARK(BM_StartUpToFirstCatalogueFrame_1000Items)->Unit(benchmark::kMillisecond);

static void BM_StartUpToFirstCatalogueFrame_10Items(benchmark::State& state) { StartUpToFirstDrawnFrame(state, 10); }
BENCHMARK(BM_StartUpToFirstCatalogueFrame_10Items)->Unit(benchmark::kMillisecond);

static void BM_StartUpToFirstCatalogueFrame_10000Items(benchmark::State& state) {
    StartUpToFirstDrawnFrame(state, 10000);
}
BENCHMARK(BM_StartUpToFirstCatalogueFrame_10000Items)->Unit(benchmark::kMillisecond);

// How start-up grows with the catalogue's length: both sides measured in one run, medians of
// several start-ups each, both repeating the demo's entries. The screen shows the same few cards
// either way. The goal (1.2) is the whole program's, measured by bench/startup-growth.sh; this
// figure leaves out what starting a process costs, so it reads higher.
static void BM_StartUpGrowth_10000To10Items(benchmark::State& state) {
    constexpr int RUNS = 7;
    for (auto _ : state) {
        const double few = MedianStartUp(10, RUNS);
        const double many = MedianStartUp(10000, RUNS);
        state.SetIterationTime(many);
        state.counters["ms_10_items"] = few * 1000;
        state.counters["ms_10000_items"] = many * 1000;
        state.counters["ratio_10000_to_10"] = many / few;
    }
}
BENCHMARK(BM_StartUpGrowth_10000To10Items)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// One headless frame of the catalogue with 1,000 items, 200 of them cycling frames, after the
// pop-in is over. Compare with the empty scene below.
static void BM_CatalogueFrame_1000Items_200Animating(benchmark::State& state) {
    GeneratedAssets assets(1000, GeneratedAssets::Like::FirstAnimated, 200);
    App app;
    for (int i = 0; i < 180; ++i) Engine::RunFrame();
    for (auto _ : state) Engine::RunFrame();
}
BENCHMARK(BM_CatalogueFrame_1000Items_200Animating)->Unit(benchmark::kMicrosecond);

// A pause and the resume after it with 10,000 items, a tenth of them stored: every item shows
// whether its file is there (goal: under 0.5 ms).
static void BM_PauseAndResume_10000Items(benchmark::State& state) {
    GeneratedAssets assets(10000, GeneratedAssets::Like::FirstAnimated);
    App app;
    for (int i = 0; i < 10000; i += 10) {
        const fs::path folder = app.data / "PlayLocalFolder" / ("r" + std::to_string(i));
        fs::create_directories(folder);
        kesto::testing::TestPictures::WriteText(folder / ("r" + std::to_string(i) + ".mp4"), "v");
    }
    for (int i = 0; i < 180; ++i) Engine::RunFrame();
    for (auto _ : state) {
        Engine::SetPaused(true);
        Engine::SetPaused(false);
    }
}
BENCHMARK(BM_PauseAndResume_10000Items)->Unit(benchmark::kMillisecond);

static void BM_EmptySceneFrame(benchmark::State& state) {
    Log::SetEcho(false);
    Engine::Start(std::make_unique<HeadlessBackend>(ClockKind::Virtual));
    Ui::Install();
    GameObject::Create("Canvas")->AddComponent<Canvas>();
    for (auto _ : state) Engine::RunFrame();
    Engine::Shutdown();
}
BENCHMARK(BM_EmptySceneFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
