#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/HeadlessBackend.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiBox.h"
#include "engine/ui/UiScreenshot.h"
#include "engine/ui/UiTree.h"

using namespace kesto::engine;

namespace {

// A catalogue of `items` thumbnails in a scroll view, each an image, a button and a caption:
// the largest tree the app shows.
void BuildCatalogue(long items) {
    Log::SetEcho(false);
    Engine::Start(std::make_unique<HeadlessBackend>(ClockKind::Virtual));
    Application::SetScreen(1280, 720, 96);
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* view = UiBox::TopLeft(canvas, "Catalogue", 0, 100, 1280, 400);
    view->AddComponent<Image>();
    GameObject* content = UiBox::TopLeft(view, "Content", 0, 0, 300.0f * items, 400);
    for (long i = 0; i < items; ++i) {
        GameObject* item = UiBox::TopLeft(content, "Item", 300.0f * i, 20, 280, 360);
        item->AddComponent<Image>();
        item->AddComponent<Button>();
        UiBox::TopLeft(item, "Caption", 0, 300, 280, 60)->AddComponent<Label>("Rhyme " + std::to_string(i));
    }
    view->AddComponent<ScrollView>()->content = content->GetComponent<RectTransform>();
}

}  // namespace

// Laying out the whole tree and listing what to draw, done once per drawn frame and per press.
static void BM_CollectCatalogue(benchmark::State& state) {
    BuildCatalogue(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(UiTree::Collect());
    Engine::Shutdown();
}
BENCHMARK(BM_CollectCatalogue)->Arg(10)->Arg(60);

// The hit test of one press.
static void BM_RaycastCatalogue(benchmark::State& state) {
    BuildCatalogue(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(EventSystem::HandlerAt(640, 300));
    Engine::Shutdown();
}
BENCHMARK(BM_RaycastCatalogue)->Arg(10)->Arg(60);

// One headless screenshot of the catalogue at 1280x720 (software renderer, cached fonts).
static void BM_ScreenshotCatalogue(benchmark::State& state) {
    BuildCatalogue(60);
    benchmark::DoNotOptimize(UiScreenshot::Capture());  // opens the fonts and fills the text cache
    for (auto _ : state) benchmark::DoNotOptimize(UiScreenshot::Capture());
    Engine::Shutdown();
    UiScreenshot::Release();
}
BENCHMARK(BM_ScreenshotCatalogue)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
