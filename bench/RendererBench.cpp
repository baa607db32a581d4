#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/render/Renderer.h"

using namespace kesto::engine;

namespace {
TexturePtr Picture(int size) {
    auto texture = std::make_shared<Texture>(size, size);
    std::fill(texture->pixels.begin(), texture->pixels.end(), std::uint8_t{200});
    return texture;
}
}  // namespace

// A catalogue-like frame in software (headless screenshots): a dozen scaled thumbnails, a
// progress ring on each, a title and a label per thumbnail, all text already cached.
static void BM_SoftwareCatalogueFrame(benchmark::State& state) {
    auto renderer = Renderer::CreateSoftware({1280, 720});
    const TexturePtr thumbnail = Picture(256);
    const TexturePtr ring = Picture(128);
    for (auto _ : state) {
        renderer->BeginFrame(Color{1, 0.95f, 0.85f, 1});
        renderer->DrawText(
            "Nursery rhymes", {0, 20, 1280, 80},
            TextStyle{.pixelSize = 56, .weight = FontWeight::Bold, .horizontal = HorizontalAlign::Center});
        for (int i = 0; i < 12; ++i) {
            const Rect area{20.0f + (i % 6) * 210.0f, 140.0f + (i / 6) * 280.0f, 190, 190};
            renderer->DrawTexture(thumbnail, area, Color{1, 1, 1, 1});
            renderer->DrawFilledSprite(Sprite::Whole(ring), {area.x + 55, area.y + 55, 80, 80}, FillMethod::Radial360,
                                       0.1f * (i % 10), Color{1, 0.5f, 0, 1});
            renderer->DrawText("Rhyme " + std::to_string(i), {area.x, area.Bottom() + 8, area.width, 40},
                               TextStyle{.pixelSize = 24, .horizontal = HorizontalAlign::Center});
        }
        renderer->EndFrame();
    }
}
BENCHMARK(BM_SoftwareCatalogueFrame)->Unit(benchmark::kMillisecond);

// Looking up text that was drawn before: labels are drawn every frame, so a hit must be cheap.
static void BM_CachedTextLookup(benchmark::State& state) {
    Fonts fonts;
    const TextStyle style{.pixelSize = 24};
    fonts.Render("Twinkle, twinkle, little star", style, 300);
    for (auto _ : state) benchmark::DoNotOptimize(fonts.Render("Twinkle, twinkle, little star", style, 300));
}
BENCHMARK(BM_CachedTextLookup);

// Rasterising a new label (a cache miss).
static void BM_TextRasterise(benchmark::State& state) {
    Fonts fonts(1);
    const TextStyle style{.pixelSize = 24};
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(fonts.Render("Rhyme number " + std::to_string(i++), style, 300));
}
BENCHMARK(BM_TextRasterise);

BENCHMARK_MAIN();
