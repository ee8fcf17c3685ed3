// The decoding's memory budget: huge pictures for small grid cells, decoded through the decode pool
// as the gallery does (four workers, the cell as the place). The process's peak memory is the figure;
// time it as a whole process, with and without the budget.
//   decode_budget_bench --make DIR [COUNT] [SIDE]   writes COUNT (6) PNGs of SIDE (8192) pixels a side
//   decode_budget_bench DIR [--unbounded]           decodes them; --unbounded lifts the budget

#include "platform/backends/image_decoding/image_decode_pool.h"
#include "platform/core/atomic_file.h"
#include "tests/platform/backends/image_decoding/test_image_encoder.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

using namespace orvane;

namespace {

std::string NameOf(int i) { return "huge-" + std::to_string(i) + ".png"; }

int Make(const std::filesystem::path& dir, int count, int side)
{
    // One picture, written under every name: the files are alike, as the probe's were.
    const auto png = test_images::EncodePng(test_images::Quadrants(side, side));
    for (int i = 0; i < count; ++i) {
        if (auto status = AtomicFile::Write((dir / NameOf(i)).string(), png, AtomicFile::SHARED_MODE); !status) {
            std::fprintf(stderr, "%s\n", status.Detail.c_str());
            return 1;
        }
    }
    std::printf("%d PNGs of %dx%d, %zu bytes each\n", count, side, side, png.size());
    return 0;
}

}

int main(int argc, char** argv)
{
    if (argc >= 3 && std::string(argv[1]) == "--make")
        return Make(argv[2], argc > 3 ? std::atoi(argv[3]) : 6, argc > 4 ? std::atoi(argv[4]) : 8192);
    if (argc < 2) {
        std::fprintf(stderr, "usage: decode_budget_bench --make DIR [COUNT] [SIDE] | decode_budget_bench DIR [--unbounded]\n");
        return 2;
    }
    const bool unbounded = argc > 2 && std::string(argv[2]) == "--unbounded";
    std::vector<std::string> files;
    for (int i = 0;; ++i) {
        std::string bytes;
        if (!AtomicFile::Read((std::filesystem::path(argv[1]) / NameOf(i)).string(), bytes, 64u * 1024 * 1024))
            break;
        files.push_back(std::move(bytes));
    }
    MainThreadQueue queue;
    ImageDecodeLimits limits;
    if (unbounded)
        limits.maxBytesInFlight = std::numeric_limits<std::uint64_t>::max();
    ImageDecodePool pool(queue, 4, limits);
    int decoded = 0;
    for (const auto& bytes : files)
        pool.Decode(bytes, ImageSize { 339, 339, ImageFit::Fill }, [&](ImageDecodeResult result) { decoded += result.Succeeded() ? 1 : 0; });
    if (!queue.WaitForIdle(std::chrono::minutes(5)))
        return 1;
    queue.Drain();
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%d of %zu decoded, peak %ld MiB, peak in flight %llu MiB\n", decoded, files.size(), usage.ru_maxrss / 1024,
        static_cast<unsigned long long>(pool.PeakBytesInFlight() >> 20));
    return decoded == int(files.size()) ? 0 : 1;
}
