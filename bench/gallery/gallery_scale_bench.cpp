// The gallery at scale: galleries of 27, 300 and 1000 photographs (1600x900 JPEGs, ~265 KB) served by
// the local content service, every asset answer delayed by a set latency.
//
//   time to grid: the whole app in this process (the scene, headless) with frames at 60 Hz on the
//                 real clock, in a fresh data folder: from the frame that shows the progress screen
//                 (the download starts with it) to the grid built; and from the tap on the gallery tab,
//                 which first fades the module before it out (0.4 s);
//   floor:        the same requests (the addresses the grid asks), 3 in flight, bodies dropped, the
//                 next one started from a completion seen by the same 60 Hz frames;
//   bytes:        the bodies of those requests, against the full-size files;
//   scroll:       the grid flung from top to bottom at 200 layout units a frame (12 000 a second,
//                 seven screens), with the disk cache the download filled: the longest frame (the
//                 drag and RunFrame, the main thread's own work) and the most frames a cell in view
//                 stayed without its picture;
//   peak RSS:     the `orvane` binary as a child process over the same service, --headless and
//                 --offscreen (the Qt view drawing into an offscreen surface), opening the gallery
//                 and scrolling the grid from top to bottom; the child's maximum resident set;
//   warm:         the same again over the data folder the first run filled, with the network off
//                 from the start: every picture on the device, nothing to fetch. Time to grid from
//                 the tap on the gallery tab (it includes the 0.4 s fade of the module before), and
//                 the offscreen child's peak.
//
// Usage: gallery_scale_bench [--orvane PATH] [--latency MS] [--runs N] [SIZES...]

#include "bench/gallery/gallery_bench_support.h"
#include "content/content_controller.h"
#include "content/content_model.h"
#include "driver/script_runner.h"
#include "platform/core/frame_loop.h"
#include "platform/core/ui.h"
#include "platform/core/ui_tree.h"
#include "scene/scene.h"
#include "screens/gallery_list_item.h"
#include "screens/imge_load_screen.h"
#include "screens/gallery_module.h"
#include "tools/content-service/test_support.h"

#if __has_include("content/gallery_image_sizes.h")
#include "content/gallery_image_sizes.h"
#include "content/gallery_textures.h"
#define ORVANE_SIZED_IMAGES 1
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace orvane {
namespace {

using bench::Clock;
using namespace std::chrono_literals;

constexpr float FLING_PER_FRAME = 200.0f;

using bench::FreshFolder;
using bench::Median;
using bench::Ms;
using bench::RealFrames;

struct AppFigures {
    double tapToGridMs = 0;
    // From the progress screen's first frame: the download and the build.
    double toGridMs = 0;
    double longestScrollFrameMs = 0;
    double longestScrollFrameCpuMs = 0;
    int longestEmptyFrames = 0;
    int cacheLoads = -1;
    int requests = 0;
    std::string scrollPath;
    float contentHeight = 0;
};

// The scene on the real clock: Home, About, the gallery tab, then the grid flung to the bottom.
// Warm runs use the data folder `folder` a cold run filled, with the network off from the start;
// a cold run leaves its folder for them.
bool RunApp(LocalService& local, const std::filesystem::path& assets, int images, const std::filesystem::path& folder, bool warm,
    AppFigures& out)
{
    SceneOptions options;
    local.ApplyTo(options.settings);
    options.dataDir = folder;
    options.assetsDir = assets;
    auto scene = Scene::Create(std::move(options));
    if (warm)
        scene->SetNetworkEnabled(false);
    scene->Start();
    std::ostringstream log;
    ScriptRunner runner(*scene, log);
    auto run = [&](const std::string& text) {
        std::istringstream script(text);
        return runner.Run(script);
    };
    if (!run("wait 2\ntap HomeState/AboutButton\nwait 2.5\n")) {
        std::fprintf(stderr, "the walk to About failed: %s\n", log.str().c_str());
        return false;
    }
    auto* module = &scene->Inspect().Gallery();
    local.service.ResetStats();
    RealFrames frames { scene->Loop() };
    const auto start = Clock::now();
    run("tap AboutState/NavBar/Gallery\n");
    // The download starts with the progress screen, after the module before it has faded out.
    auto& progress = *scene->Ui().Find("ImgeLoadScreen/_Canvas");
    Clock::time_point downloadStart {};
    if (!frames.RunUntil([&] { return module->IsGalleryBuilt(); }, {}, [&] {
            if (downloadStart == Clock::time_point {} && progress.ActiveSelf())
                downloadStart = Clock::now();
        })) {
        std::fprintf(stderr, "the grid of %d was not built within the limit\n", images);
        return false;
    }
    out.tapToGridMs = Ms(Clock::now() - start);
    out.toGridMs = Ms(Clock::now() - downloadStart);
    out.requests = local.service.Stats("assets").requests;
    // The module fades in; then the fling.
    frames.RunUntil([&, until = Clock::now() + 800ms] { return Clock::now() > until; });

    ScrollView* scroller = module->Scroller();
    auto& cells = module->Cells();
    out.scrollPath = scroller->Owner().Path();
    out.contentHeight = scroller->Content()->Rect().WorldRect().height;
    std::vector<int> emptyFor(cells.size(), 0);
    frames.longest = {};
    frames.longestCpuMs = 0;
    // At the bottom, a few frames more for the last row's pictures.
    int framesAtBottom = 0;
    frames.RunUntil([&] { return framesAtBottom > 10; },
        [&] {
            if (scroller->VerticalNormalizedPosition() <= 0.0f)
                ++framesAtBottom;
            scroller->DragBy(-FLING_PER_FRAME);
        },
        [&] {
            const Rect view = scroller->Owner().Rect().WorldRect();
            for (std::size_t i = 0; i < cells.size(); ++i) {
                const Rect place = cells[i]->ImageContainer().Owner().Rect().WorldRect();
                const bool inView = place.y + place.height > view.y && place.y < view.y + view.height;
                emptyFor[i] = inView && !cells[i]->ImageContainer().TextureRef() ? emptyFor[i] + 1 : 0;
                out.longestEmptyFrames = std::max(out.longestEmptyFrames, emptyFor[i]);
            }
        });
    out.longestScrollFrameMs = Ms(frames.longest);
    out.longestScrollFrameCpuMs = frames.longestCpuMs;
#ifdef ORVANE_SIZED_IMAGES
    out.cacheLoads = scene->Inspect().GalleryPictureLoads();
#endif
    scene.reset();
    return true;
}

struct FloorFigures {
    double ms = 0;
    std::size_t bytes = 0;
    int failed = 0;
};

// The addresses the grid asks for, in the gallery's order.
std::vector<std::string> GridAddresses(LocalService& local, const ContentSpace& space)
{
    std::vector<std::string> urls;
    const std::string host = local.service.BaseUrl().substr(std::string("https:").size());
    for (const auto& asset : space.Assets) {
        std::string url = asset["fields"]["file"]["url"];
        url.replace(0, std::string(ContentSpace::BASE_PLACEHOLDER).size(), host);
        url = "https:" + url;
#ifdef ORVANE_SIZED_IMAGES
        const auto sizes = GalleryImageSizes::For(GalleryImageSizes::DEFAULT_CELL_SIDE, ScreenPixels {});
        url = GalleryImageSizes::Address(url, sizes.gridFetch, local.service.BaseUrl());
#endif
        urls.push_back(url);
    }
    return urls;
}

bool RunFloor(LocalService& local, const std::vector<std::string>& urls, FloorFigures& out)
{
    MainThreadQueue queue;
    FrameLoop loop { queue };
    auto http = local.MakeClient(queue);
    std::size_t next = 0;
    int finished = 0;
    std::function<void()> startNext = [&] {
        HttpRequest request;
        request.url = urls[next++];
        request.totalTimeout = 30s;
        http->Send(std::move(request), [&](HttpResponse response) {
            out.failed += !response.Succeeded() || response.status != 200 || response.body.empty();
            out.bytes += response.body.size();
            ++finished;
            if (next < urls.size())
                startNext();
        });
    };
    RealFrames frames { loop };
    const auto start = Clock::now();
    for (int i = 0; i < 3 && next < urls.size(); ++i)
        startNext();
    const bool ok = frames.RunUntil([&] { return finished == int(urls.size()); });
    out.ms = Ms(Clock::now() - start);
    return ok;
}

constexpr const char* MEASURE_FLAG = "--measure-peak";
constexpr const char* PEAK_FILE_VARIABLE = "ORVANE_BENCH_PEAK_FILE";
std::string SELF;

// `--measure-peak PROGRAM ARGS...`: runs PROGRAM, writes its peak resident set (KiB) to the file
// that PEAK_FILE_VARIABLE names, and exits with its status.
int MeasurePeak(char** argv)
{
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0)
        return 127;
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    if (const char* file = std::getenv(PEAK_FILE_VARIABLE))
        std::ofstream(file) << usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct ChildFigures {
    long peakKiB = 0;
    double wallMs = 0;
    int status = -1;
};

// The app binary over the service: opens the gallery, waits for the grid, flings it to the bottom.
// Warm, over the data folder of the cold run before it, with the network off from the start; a cold
// run leaves its folder for that.
ChildFigures RunChild(const std::string& binary, bool offscreen, LocalService& local, const AppFigures& app,
    const std::filesystem::path& folder, bool warm)
{
    const auto scriptPath = folder / "walk.txt";
    {
        std::ofstream script(scriptPath);
        // Offscreen, the view draws when a picture is taken: the grid at the top, then every few frames of the fling.
        const std::string draw = offscreen ? "screenshot " + (folder / "shot.png").string() + "\n" : "";
        script << (warm ? "network off\n" : "") << "wait 2\ntap HomeState/AboutButton\nwait 2.5\ntap AboutState/NavBar/Gallery\nwait 30\n" << draw;
        const int drags = int(std::ceil(app.contentHeight / FLING_PER_FRAME)) + 2;
        for (int i = 0; i < drags; ++i)
            script << "drag " << app.scrollPath << " " << -FLING_PER_FRAME << "\nwait 0.0167\n" << (i % 4 == 3 ? draw : "");
        script << "wait 1\nquit\n";
    }
    Settings settings;
    local.ApplyTo(settings);
    std::vector<std::string> args { binary, offscreen ? "--offscreen" : "--headless", "--script", scriptPath.string(), "--data-dir",
        (folder / "data").string() };
    for (auto key : { Settings::CONTENT_BASE_URL, Settings::CONTENT_SPACE_ID, Settings::CONTENT_ACCESS_TOKEN, Settings::TLS_CA_FILE,
             Settings::CONNECTIVITY_URL, Settings::ANALYTICS_ENDPOINT, Settings::ANALYTICS_FIREBASE_APP_ID, Settings::ANALYTICS_API_SECRET }) {
        args.push_back("--set");
        args.push_back(std::string(key) + "=" + settings.Get(key));
    }
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const auto logPath = folder / "log.txt";
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // A child shares this process's memory until it execs, and its peak would count this process's
    // photographs: the app is started by a fresh copy of this program, small, that reports its peak.
    args.insert(args.begin(), { SELF, MEASURE_FLAG });
    argv.clear();
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const auto peakPath = folder / "peak.txt";
    setenv(PEAK_FILE_VARIABLE, peakPath.c_str(), 1);
    ChildFigures out;
    pid_t pid = 0;
    const auto start = Clock::now();
    if (posix_spawn(&pid, SELF.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        out.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::ifstream(peakPath) >> out.peakKiB;
    }
    out.wallMs = Ms(Clock::now() - start);
    posix_spawn_file_actions_destroy(&actions);
    if (out.status != 0)
        std::fprintf(stderr, "the child exited with %d; its log: %s\n", out.status, logPath.c_str());
    else if (std::getenv("ORVANE_BENCH_KEEP"))
        std::fprintf(stderr, "child log: %s\n", logPath.c_str());
    return out;
}

}
}

int main(int argc, char** argv)
{
    using namespace orvane;
    if (argc > 2 && std::string(argv[1]) == MEASURE_FLAG)
        return MeasurePeak(argv + 2);
    SELF = std::filesystem::canonical("/proc/self/exe").string();
    std::string binary;
    int latencyMs = 20;
    int runs = 3;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--orvane" && i + 1 < argc)
            binary = argv[++i];
        else if (arg == "--latency" && i + 1 < argc)
            latencyMs = std::atoi(argv[++i]);
        else if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            sizes.push_back(std::atoi(arg.c_str()));
    }
    if (sizes.empty())
        sizes = { 27, 300, 1000 };
    const int largest = *std::max_element(sizes.begin(), sizes.end());
    const auto photos = bench::MakePhotos(ORVANE_DEMO_FILES, largest);
    if (int(photos.size()) < largest) {
        std::fprintf(stderr, "could not make the photographs from %s\n", ORVANE_DEMO_FILES);
        return 1;
    }
    std::printf("gallery scale: 1600x900 JPEGs, asset latency %d ms, medians of %d runs\n", latencyMs, runs);
    std::printf("| Images | Floor | Time to grid | Ratio | Tap to grid | Bytes for the grid (full size) | Longest scroll frame (CPU) | Longest empty cell | Loads from disk | Peak RSS headless | Peak RSS offscreen | Warm tap to grid | Warm longest empty cell | Warm peak RSS offscreen |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (int images : sizes) {
        std::vector<std::string> subset(photos.begin(), photos.begin() + images);
        const ContentSpace space = bench::MakePhotoSpace(subset, images);
        std::size_t fullBytes = 0;
        for (const auto& photo : subset)
            fullBytes += photo.size();
        LocalService local { space };
        local.service.SetFault("assets", Fault::Delay(std::chrono::milliseconds(latencyMs)));
        const auto urls = GridAddresses(local, space);
        // The service makes each transform once, as the API's edge keeps them: made before timing.
        FloorFigures warm;
        RunFloor(local, urls, warm);

        std::vector<double> toGrid, tapToGrid, floor, ratio, longestFrame, longestFrameCpu, warmTapToGrid;
        AppFigures last;
        int longestEmpty = 0;
        int warmLongestEmpty = 0;
        std::size_t bytes = 0;
        for (int run = 0; run < runs; ++run) {
            AppFigures app, warm;
            FloorFigures reference;
            const auto folder = FreshFolder("orvane-scale");
            const bool ran = RunApp(local, ORVANE_ASSETS_DIR, images, folder, false, app)
                && RunApp(local, ORVANE_ASSETS_DIR, images, folder, true, warm) && RunFloor(local, urls, reference);
            std::filesystem::remove_all(folder);
            if (!ran)
                return 1;
            warmTapToGrid.push_back(warm.tapToGridMs);
            warmLongestEmpty = std::max(warmLongestEmpty, warm.longestEmptyFrames);
            toGrid.push_back(app.toGridMs);
            tapToGrid.push_back(app.tapToGridMs);
            floor.push_back(reference.ms);
            ratio.push_back(app.toGridMs / reference.ms);
            longestFrame.push_back(app.longestScrollFrameMs);
            longestFrameCpu.push_back(app.longestScrollFrameCpuMs);
            longestEmpty = std::max(longestEmpty, app.longestEmptyFrames);
            bytes = reference.bytes;
            last = app;
        }
        ChildFigures headless, offscreen, warmOffscreen;
        if (!binary.empty()) {
            const auto headlessFolder = FreshFolder("orvane-scale-child");
            headless = RunChild(binary, false, local, last, headlessFolder, false);
            std::filesystem::remove_all(headlessFolder);
            const auto offscreenFolder = FreshFolder("orvane-scale-child");
            offscreen = RunChild(binary, true, local, last, offscreenFolder, false);
            warmOffscreen = RunChild(binary, true, local, last, offscreenFolder, true);
            std::filesystem::remove_all(offscreenFolder);
        }
        std::printf("| %d | %.0f ms | %.0f ms | %.2f | %.0f ms | %.1f MB (%.1f MB) | %.2f ms (%.2f) | %d frames | %d | %.0f MiB | %.0f MiB | %.0f ms | %d frames | %.0f MiB |\n",
            images, Median(floor), Median(toGrid), Median(ratio), Median(tapToGrid), double(bytes) / 1e6, double(fullBytes) / 1e6,
            Median(longestFrame), Median(longestFrameCpu), longestEmpty, last.cacheLoads, double(headless.peakKiB) / 1024,
            double(offscreen.peakKiB) / 1024, Median(warmTapToGrid), warmLongestEmpty, double(warmOffscreen.peakKiB) / 1024);
        std::fflush(stdout);
    }
    return 0;
}
