// A fresh promo list of 150 apps fetched from a loopback server, its 300 pictures decoded and
// saved to the device, while frames run on the real clock as they do in the window. Reports the
// longest frame from the list's request until the list is current, or refused (goal: 50 ms or
// less), and the seconds that took. Pictures: 512x512 thumbnails and 1024x768 images, patterns
// that compress as photographs do rather than as flat colour. The second case puts one
// 12000x12000 image into the list: it must be refused or scaled within the same goal.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "config/AppGlobalConst.h"
#include "config/OperatorConfig.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/net/WebRequestManager.h"
#include "engine/platform/Application.h"
#include "engine/platform/HeadlessBackend.h"
#include "engine/store/Files.h"
#include "engine/store/PreferenceStore.h"
#include "engine/store/Preferences.h"
#include "promo/PromoApp.h"
#include "promo/PromoApps.h"
#include "storage/UserSetting.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestPictures.h"

using namespace kesto;
using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;
using kesto::testing::TestPictures;

namespace {

constexpr int APPS = 150;
constexpr const char* LIST = "/kesto-rhymes/moreapps.json";
// Far longer than any run takes; a run that reaches it is reported as an error.
constexpr auto GIVE_UP = std::chrono::seconds(120);

struct Pictures {
    std::vector<std::uint8_t> thumbnail = TestPictures::Png(TestPictures::Pattern(512, 512));
    std::vector<std::uint8_t> image = TestPictures::Png(TestPictures::Pattern(1024, 768));
};

const Pictures& ServedPictures() {
    static const Pictures pictures;
    return pictures;
}

const std::vector<std::uint8_t>& HugePicture() {
    static const auto huge = TestPictures::Png(TestPictures::Solid(12000, 12000, 90, 160, 40));
    return huge;
}

// Serves the list and its pictures; with `huge`, the first app's image is 12000x12000.
void ServeList(testing::TestHttpServer& server, bool huge) {
    Json apps = Json::array();
    for (int i = 0; i < APPS; ++i) {
        const std::string id = std::to_string(i);
        server.AddFile("/pics/" + id + "_t.png", ServedPictures().thumbnail);
        server.AddFile("/pics/" + id + "_i.png", huge && i == 0 ? HugePicture() : ServedPictures().image);
        apps.push_back({{"Name", "App " + id},
                        {"ThumbnailLink", server.Url("/pics/" + id + "_t.png")},
                        {"ImageLink", server.Url("/pics/" + id + "_i.png")},
                        {"StoreLink", {{"Google", "market://details?id=a" + id}, {"Amazon", "a"}, {"Apple", "b"}}}});
    }
    server.AddFile(LIST, Json{{"AppsData", apps}}.dump());
}

// Whether the fetch has ended: the list became current, or it was given up with an error line.
bool EndsTheFetch(const Json& event) {
    if (event.value("ev", "") == "promo" && event.value("op", "") == "loaded") return true;
    if (event.value("ev", "") != "log") return false;
    const std::string text = event.value("text", "");
    return text.starts_with("[promo] Failed to download promo. ") || text.starts_with("[promo] Cannot ");
}

struct Outcome {
    double longestFrameMs = 0;
    double seconds = 0;
    bool loaded = false;
    bool ended = false;
};

Outcome FetchOnce(bool huge) {
    testing::TempFolder data;
    testing::TestHttpServer server;
    Outcome outcome;
    if (!server.Start()) return outcome;
    ServeList(server, huge);
    engine::Application::SetPersistentDataPath(data.Path().string());
    engine::Preferences::Use(std::make_shared<engine::PreferenceStore>(data.Path() / "prefs.db"));
    OperatorConfig config;
    config.promoCatalogueUrl = server.Url(LIST);
    OperatorConfig::Set(config);
    engine::Engine::Start(std::make_unique<engine::HeadlessBackend>(engine::ClockKind::Real));
    {
        std::atomic<bool> ended{false};
        std::atomic<bool> loaded{false};
        const int listener = engine::Trace::AddListener([&](const Json& event) {
            if (!EndsTheFetch(event)) return;
            loaded = loaded || event.value("ev", "") == "promo";
            ended = true;
        });
        UserSetting usersettings;
        auto* host = engine::GameObject::Create("Host")->AddComponent<engine::Component>();
        promo::PromoApps catalogue(*host, usersettings);
        AppGlobalConst::PROMO_VERSION = 2.0f;

        const auto start = Clock::now();
        catalogue.CheckForUpdate();
        while (!ended && Clock::now() - start < GIVE_UP) {
            const auto frameStart = Clock::now();
            engine::Engine::RunFrame();
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count();
            outcome.longestFrameMs = std::max(outcome.longestFrameMs, ms);
            engine::Engine::GetBackend()->WaitForNextFrame();
        }
        outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        outcome.loaded = loaded;
        outcome.ended = ended;
        engine::Trace::RemoveListener(listener);
        engine::Files::FinishBackgroundWrites();
        engine::WebRequestManager::Shutdown();
    }
    engine::Engine::Shutdown();
    engine::Preferences::Use(nullptr);
    engine::Application::Reset();
    return outcome;
}

void FetchFreshList(benchmark::State& state, bool huge) {
    engine::Log::SetEcho(false);
    // Made before the clock starts: only the app's own work is timed.
    ServedPictures();
    if (huge) HugePicture();
    double longest = 0;
    double seconds = 0;
    bool loaded = true;
    for (auto _ : state) {
        const Outcome outcome = FetchOnce(huge);
        if (!outcome.ended) {
            state.SkipWithError("the fetch did not end");
            return;
        }
        longest = std::max(longest, outcome.longestFrameMs);
        seconds = std::max(seconds, outcome.seconds);
        loaded = loaded && outcome.loaded;
    }
    state.counters["longest_frame_ms"] = longest;
    state.counters["goal_frame_ms"] = 50;
    state.counters["seconds"] = seconds;
    // 1: the list became current; 0: it was refused (the huge picture past the pixel limit).
    state.counters["loaded"] = loaded ? 1 : 0;
}

}  // namespace

static void BM_FreshPromoListOf150(benchmark::State& state) { FetchFreshList(state, false); }
BENCHMARK(BM_FreshPromoListOf150)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_FreshPromoListWithA12000PixelImage(benchmark::State& state) { FetchFreshList(state, true); }
BENCHMARK(BM_FreshPromoListWithA12000PixelImage)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
