/*
 * Measures PNG encoding and decoding in memory on one generated 1024 by 1024 picture. Both
 * benchmarks build the picture before their timed loop, and the decoder's input is encoded there
 * too, so neither cost is counted. Throughput is based on the raw pixels, not the compressed size,
 * which keeps the two figures comparable.
 */
#include <benchmark/benchmark.h>

#include "engine/media/ImageCodec.h"

using kesto::engine::ImageCodec;
using kesto::engine::Texture;

namespace {

// Smooth gradients with some fine detail, about as hard to compress as a thumbnail.
Texture Picture1024() {
    Texture texture(1024, 1024);
    for (int y = 0; y < texture.height; ++y) {
        for (int x = 0; x < texture.width; ++x) {
            std::uint8_t* p = texture.Pixel(x, y);
            // Dividing by 4 spreads 0 to 1023 over the full byte range, 0 to 255.
            p[0] = static_cast<std::uint8_t>(x / 4);
            p[1] = static_cast<std::uint8_t>(y / 4);
            // The fine detail: at x = 100, y = 37 the XOR is 65, and the mask leaves 1.
            p[2] = static_cast<std::uint8_t>((x ^ y) & 0x3f);
            p[3] = 255;
        }
    }
    return texture;
}

}  // namespace

static void BM_PngEncode1024(benchmark::State& state) {
    const Texture picture = Picture1024();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto png = ImageCodec::EncodePng(picture);
        // Kept from the last iteration for the counter; a failed encode counts as 0.
        bytes = png ? png->size() : 0;
        benchmark::DoNotOptimize(png);
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * picture.pixels.size()));
}
BENCHMARK(BM_PngEncode1024)->Unit(benchmark::kMillisecond);

static void BM_PngDecode1024(benchmark::State& state) {
    const Texture picture = Picture1024();
    const auto png = *ImageCodec::EncodePng(picture);
    for (auto _ : state) {
        auto decoded = ImageCodec::Decode(png);
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * picture.pixels.size()));
}
BENCHMARK(BM_PngDecode1024)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
