// The gallery's first download, measured on the real clock against the local content service.
//
//   (a) app:       ContentController::LoadImages over the curl client, the decode pool and a cold
//                  disk cache in a fresh data folder, frames at 60 Hz until OnGalleryImagesLoaded;
//   (b) reference: the same 60 addresses through the same kind of client, 3 in flight, bodies
//                  dropped (no decode, no cache), completions seen by the same 60 Hz frames;
//   (c) warm:      the app started again over the data folder (a) filled, a second LoadImages on
//                  that cache: time and requests reaching the service.
//
// Every answer of the asset route waits 50 ms in the service. Each frame's duration is the time
// spent inside FrameLoop::RunFrame (the main thread's own work); the time between frames is slept.
// Runs alternate (a)+(c) and (b) so that both see the same machine; medians are printed.

#include "platform/backends/image_decoding/image_decode_pool.h"
#include "platform/backends/image_loading/image_disk_cache.h"
#include "platform/backends/image_loading/cached_image_batch_loader.h"
#include "bench/gallery/gallery_bench_support.h"
#include "tests/content/loading/content_rig.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <thread>

#include <time.h>

namespace orvane {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int IMAGES = 60;
constexpr int RUNS = 5;
constexpr int WIDTH = 1600;
constexpr int HEIGHT = 900;
constexpr auto ASSET_DELAY = 50ms;
// A batch that has not finished by then counts as hung.
constexpr auto RUN_LIMIT = 60s;

using bench::Median;
using bench::Ms;
std::vector<std::string> MakePhotos() { return bench::MakePhotos(ORVANE_DEMO_FILES, IMAGES); }

ContentSpace MakeSpace(const std::vector<std::string>& photos) { return bench::MakePhotoSpace(photos, IMAGES); }

using bench::RealFrames;

struct Batch {
    double ms = 0;
    double longestFrameMs = 0;
    // The LoadImages call alone (counted in longestFrameMs as the frame of the tap).
    double loadImagesMs = 0;
    double longestFrameCpuMs = 0;
    int requests = 0;
    int maxConcurrent = 0;
    int placeholders = 0;
};

// One start of the app over `folder`: the manifests load, then one LoadImages is timed on the real
// clock with the real loader, its disk cache in the data folder and the decode pool.
bool RunGallery(LocalService& local, const std::filesystem::path& folder, Batch& out)
{
    ContentRig rig { local, folder };
    rig.connection->_ServiceURL = rig.settings.Get(Settings::CONNECTIVITY_URL);
    rig.Load();
    if (rig.loaded != 1 || rig.model.AssetData().size() != std::size_t(IMAGES)) {
        std::fprintf(stderr, "the manifests did not load (%zu assets)\n", rig.model.AssetData().size());
        return false;
    }
    ImageDiskCacheOptions options;
    options.folder = ImageDiskCache::FolderIn(rig.files->GetDataFolderPath());
    auto cache = ImageDiskCache::Open(options);
    ImageDecodePool pool { rig.queue };
    CachedImageBatchLoader loader { rig.queue, *rig.http, pool, rig.writer, cache.get() };
    rig.images.SetLoader(&loader);
    Clock::time_point loadedAt {};
    bool loaded = false;
    rig.controller->OnGalleryImagesLoaded.Subscribe([&] {
        loadedAt = Clock::now();
        loaded = true;
    });

    local.service.ResetStats();
    RealFrames frames { rig.loop, RUN_LIMIT };
    const auto start = Clock::now();
    // LoadImages runs on the main thread too, as a tap's handler inside a frame.
    rig.controller->LoadImages();
    frames.longest = Clock::now() - start;
    out.loadImagesMs = Ms(frames.longest);
    if (!frames.RunUntil([&] { return loaded; })) {
        std::fprintf(stderr, "the batch did not complete within the limit\n");
        return false;
    }
    out.ms = Ms(loadedAt - start);
    out.longestFrameMs = Ms(frames.longest);
    out.longestFrameCpuMs = std::max(frames.longestCpuMs, out.loadImagesMs);
    out.requests = local.service.Stats("assets").requests;
    out.maxConcurrent = local.service.Stats("assets").maxConcurrent;
    for (int number = 1; number <= IMAGES; ++number) {
        auto found = rig.model.TextureLookup().Find(SyntheticSpace::AssetId(number));
        out.placeholders += !found || found->IsPlaceholder();
    }
    // The cache writes of the batch end before the folder is used again.
    rig.images.SetLoader(nullptr);
    return true;
}

struct AppRun {
    Batch cold;
    Batch warm;
};

// (a) in a fresh data folder, then (c): the app started again over the cache (a) filled.
bool RunApp(LocalService& local, AppRun& out)
{
    const auto folder = bench::FreshFolder("orvane-gbench");
    const bool ok = RunGallery(local, folder, out.cold) && RunGallery(local, folder, out.warm);
    std::filesystem::remove_all(folder);
    return ok;
}

struct ReferenceRun {
    double ms = 0;
    double longestFrameMs = 0;
    int failed = 0;
    int maxConcurrent = 0;
};

// (b): the same transfers, 3 in flight, the next one started as one completes on the main thread.
bool RunReference(LocalService& local, const std::vector<std::string>& urls, ReferenceRun& out)
{
    MainThreadQueue queue;
    FrameLoop loop { queue };
    auto http = local.MakeClient(queue);
    local.service.ResetStats();
    std::size_t next = 0;
    int finished = 0;
    Clock::time_point doneAt {};
    std::function<void()> startNext = [&] {
        HttpRequest request;
        request.url = urls[next++];
        request.totalTimeout = 30s;
        http->Send(std::move(request), [&](HttpResponse response) {
            out.failed += !response.Succeeded() || response.status != 200 || response.body.empty();
            if (++finished == int(urls.size()))
                doneAt = Clock::now();
            else if (next < urls.size())
                startNext();
        });
    };
    RealFrames frames { loop, RUN_LIMIT };
    const auto start = Clock::now();
    for (int i = 0; i < 3 && next < urls.size(); ++i)
        startNext();
    frames.longest = Clock::now() - start;
    const bool ok = frames.RunUntil([&] { return finished == int(urls.size()); });
    out.ms = Ms(doneAt - start);
    out.longestFrameMs = Ms(frames.longest);
    out.maxConcurrent = local.service.Stats("assets").maxConcurrent;
    return ok;
}

int Run()
{
    const std::vector<std::string> photos = MakePhotos();
    if (photos.size() != std::size_t(IMAGES)) {
        std::fprintf(stderr, "could not make %d photographs from %s\n", IMAGES, ORVANE_DEMO_FILES);
        return 1;
    }
    std::size_t bytes = 0;
    for (const auto& photo : photos)
        bytes += photo.size();

    CaptureLog quiet; // the controller's info lines would drown the table
    LocalService local { MakeSpace(photos) };
    if (!local.Started())
        return 1;
    local.service.SetFault("assets", Fault::Delay(ASSET_DELAY));
    std::vector<std::string> urls;
    for (int number = 1; number <= IMAGES; ++number)
        urls.push_back(local.service.BaseUrl() + "/assets/" + SyntheticSpace::AssetId(number) + ".jpg");

    std::printf("gallery download: %d JPEGs %dx%d, %.0f KB on average, %lld ms delay per asset, %d runs\n", IMAGES,
        WIDTH, HEIGHT, double(bytes) / IMAGES / 1024, static_cast<long long>(ASSET_DELAY.count()), RUNS);
    std::printf("%-4s %10s %10s %8s %11s %10s %9s %10s %11s %8s\n", "run", "app ms", "ref ms", "ratio", "longest ms",
        "ref frame", "requests", "warm ms", "warm frame", "warm req");
    std::vector<double> app, reference, ratio, longest, warm, warmLongest, loadImages, longestCpu;
    int worstWarmRequests = 0;
    bool ok = true;
    for (int run = 1; run <= RUNS; ++run) {
        AppRun a;
        ReferenceRun b;
        // Alternate which goes first, so neither always meets a warmer machine.
        if (run % 2) {
            ok &= RunApp(local, a);
            ok &= RunReference(local, urls, b);
        } else {
            ok &= RunReference(local, urls, b);
            ok &= RunApp(local, a);
        }
        if (b.failed || a.cold.placeholders || a.warm.placeholders || a.cold.requests != IMAGES
            || a.cold.maxConcurrent > 3 || b.maxConcurrent > 3) {
            std::fprintf(stderr, "run %d: %d failed transfers, %d+%d placeholders, %d requests, in flight %d / %d\n",
                run, b.failed, a.cold.placeholders, a.warm.placeholders, a.cold.requests, a.cold.maxConcurrent,
                b.maxConcurrent);
            ok = false;
        }
        std::printf("%-4d %10.1f %10.1f %8.3f %11.2f %10.2f %9d %10.1f %11.2f %8d\n", run, a.cold.ms, b.ms,
            a.cold.ms / b.ms, a.cold.longestFrameMs, b.longestFrameMs, a.cold.requests, a.warm.ms,
            a.warm.longestFrameMs, a.warm.requests);
        app.push_back(a.cold.ms);
        reference.push_back(b.ms);
        ratio.push_back(a.cold.ms / b.ms);
        longest.push_back(a.cold.longestFrameMs);
        warm.push_back(a.warm.ms);
        warmLongest.push_back(a.warm.longestFrameMs);
        loadImages.push_back(a.cold.loadImagesMs);
        longestCpu.push_back(a.cold.longestFrameCpuMs);
        worstWarmRequests = std::max(worstWarmRequests, a.warm.requests);
    }
    const double medianLongest = Median(longest);
    std::printf("median LoadImages call %.2f ms; longest frame in main-thread CPU time %.2f ms (worst %.2f)\n",
        Median(loadImages), Median(longestCpu), *std::max_element(longestCpu.begin(), longestCpu.end()));
    std::printf("median: app %.1f ms, reference %.1f ms, ratio %.3f (goal <= 1.15), longest frame %.2f ms "
                "(worst %.2f, goal < 8), warm %.1f ms (longest frame %.2f ms), warm requests at most %d (goal 0)\n",
        Median(app), Median(reference), Median(ratio), medianLongest, *std::max_element(longest.begin(), longest.end()),
        Median(warm), Median(warmLongest), worstWarmRequests);
    return ok ? 0 : 1;
}

}
}

int main() { return orvane::Run(); }
