// Decode and cache costs of one gallery image (1600 x 900, the size the gallery is laid out for).

#include "platform/backends/image_decoding/image_decode_pool.h"
#include "platform/backends/image_decoding/image_decoder.h"
#include "platform/backends/image_loading/image_disk_cache.h"

#include "tests/platform/backends/image_decoding/test_image_encoder.h"

#include <benchmark/benchmark.h>

#include <random>

namespace orvane {
namespace {

using namespace test_images;

const RgbaImage& Photo()
{
    // Built on the first call and shared by the benchmarks that encode it. That call happens while
    // their input is prepared, before a timed loop starts.
    static const RgbaImage photo = PhotoLike(1600, 900);
    return photo;
}

// The caller encodes the image while forming the argument, so the loop times decoding alone.
void Decode(benchmark::State& state, const std::string& bytes)
{
    for (auto _ : state) {
        auto result = DecodeImage(bytes);
        // A failed decode puts the decoder's message in the report in place of a time.
        if (!result.Succeeded())
            state.SkipWithError(result.error.c_str());
        benchmark::DoNotOptimize(result);
    }
    // The rate counts encoded bytes, not pixels: of two formats that decode this picture equally
    // fast, the one with the smaller file shows the lower rate.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
    state.counters["file_kB"] = double(bytes.size()) / 1000;
}

void BM_DecodeJpeg1600x900(benchmark::State& state) { Decode(state, EncodeJpeg(Photo(), JpegKind::Baseline420, 85)); }
void BM_DecodeProgressiveJpeg1600x900(benchmark::State& state)
{
    Decode(state, EncodeJpeg(Photo(), JpegKind::Progressive, 85));
}
void BM_DecodePng1600x900(benchmark::State& state) { Decode(state, EncodePng(Photo(), PngKind::Rgb)); }
void BM_DecodeWebPLossy1600x900(benchmark::State& state) { Decode(state, EncodeWebP(Photo(), WebPKind::Lossy, 85)); }

// The cost of refusing a file that claims 20000 x 20000: a header read, no pixel buffer.
void BM_RefuseOversizedPng(benchmark::State& state)
{
    const auto header = PngHeaderOnly(20000, 20000);
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeImage(header));
}

// A batch of 12 gallery JPEGs through the pool, from hand-in to the last callback on this thread.
void BM_PoolDecodes12Jpegs(benchmark::State& state)
{
    const auto jpeg = EncodeJpeg(Photo(), JpegKind::Baseline420, 85);
    // Declared before the pool that is given it, so it is destroyed after the pool.
    MainThreadQueue queue;
    ImageDecodePool pool(queue, int(state.range(0)));
    for (auto _ : state) {
        // A plain int is enough because the callbacks run on this thread. Failed decodes count
        // too, as the result is ignored.
        int done = 0;
        for (int i = 0; i < 12; ++i)
            pool.Decode(jpeg, [&](ImageDecodeResult) { ++done; });
        // One wait may deliver only part of the batch, so this repeats until all 12 have reported.
        // Leaving sooner would let a late callback write to a `done` that no longer exists.
        while (done < 12) {
            queue.WaitForIdle(std::chrono::seconds(10));
            queue.Drain();
        }
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 12);
}

// A hit: metadata parse, file read and the integrity hash of a 1600 x 900 JPEG.
void BM_CacheLookupHit(benchmark::State& state)
{
    const auto folder
        = std::filesystem::temp_directory_path() / ("images_bench_" + std::to_string(std::random_device {}()));
    ImageDiskCacheOptions options;
    options.folder = folder;
    auto cache = ImageDiskCache::Open(options);
    const auto jpeg = EncodeJpeg(Photo(), JpegKind::Baseline420, 85);
    // Stored once, outside the timing, so that the lookups below find an entry.
    cache->Store("https://images.example.test/photo.jpg", jpeg);
    for (auto _ : state)
        benchmark::DoNotOptimize(cache->Lookup("https://images.example.test/photo.jpg"));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(jpeg.size()));
    // The cache object goes first, so the folder is not deleted underneath it.
    cache.reset();
    std::filesystem::remove_all(folder);
}

BENCHMARK(BM_DecodeJpeg1600x900)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeProgressiveJpeg1600x900)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePng1600x900)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeWebPLossy1600x900)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseOversizedPng)->Unit(benchmark::kMicrosecond);
// Wall-clock time, since the CPU time of the waiting thread would leave out the work done by the
// pool.
BENCHMARK(BM_PoolDecodes12Jpegs)->Arg(1)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CacheLookupHit)->Unit(benchmark::kMicrosecond);

}
}

BENCHMARK_MAIN();
