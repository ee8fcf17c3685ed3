// Start-up with a large gallery: the `orvane` binary started headless in a fresh data folder over the
// local content service, from just before it starts to its "Home state show" line, with galleries of
// 1000 and 10 000 items and every entries answer held back by a round trip (100 ms by default).
// Counted beside the time: the gallery manifest's requests and the child's peak resident set at Home.
//
//   floor: the same two manifests fetched in this process, side by side over a TLS client each, the
//          gallery in pages of 1000 (the most the Content Delivery API answers, so the fewest
//          requests it allows) one after another, bodies dropped: the round trips a start to Home
//          cannot do without.
//
// Each round runs the floor, the build before (--before, when given) and --orvane in turn; the
// table gives medians.
//
// Usage: manifest_paging_bench --orvane PATH [--before PATH] [--round-trip MS] [--runs N] [SIZES...]

#include "bench/gallery/gallery_bench_support.h"
#include "content/manifest_pages.h"
#include "platform/core/settings.h"
#include "tools/content-service/test_support.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace orvane {
namespace {

using bench::Clock;
using bench::Median;
using bench::Ms;

constexpr int FLOOR_PAGE = 1000;
constexpr const char* HOME_LINE = "Home state show";

struct Figures {
    double ms = 0;
    int requests = 0;
    long peakKiB = 0;
    bool ok = false;
};

// Every page of one content type, one request after another; the number of requests.
int FetchAllPages(LocalService& local, LocalClient& client, const std::string& type, bool& ok)
{
    int requests = 0;
    for (std::int64_t skip = 0;;) {
        auto request = local.AuthorizedRequest(type, "&order=sys.createdAt,sys.id&limit=" + std::to_string(FLOOR_PAGE)
                + (skip > 0 ? "&skip=" + std::to_string(skip) : std::string()));
        auto response = client.Fetch(request, std::chrono::seconds(60));
        ++requests;
        auto page = ManifestPages::ReadPage(response.body);
        if (response.status != 200 || !page) {
            std::fprintf(stderr, "floor: %s answered %d\n", type.c_str(), int(response.status));
            ok = false;
            return requests;
        }
        auto next = page->NextSkip();
        if (!next)
            return requests;
        skip = *next;
    }
}

Figures RunFloor(LocalService& local)
{
    Figures out;
    out.ok = true;
    LocalClient aboutClient(local), galleryClient(local);
    bool aboutOk = true;
    const auto start = Clock::now();
    // The two manifests at once, as the app asks for them.
    std::thread about([&] { FetchAllPages(local, aboutClient, "aboutSections", aboutOk); });
    out.requests = FetchAllPages(local, galleryClient, "galleryItem", out.ok);
    about.join();
    out.ms = Ms(Clock::now() - start);
    out.ok = out.ok && aboutOk;
    return out;
}

// The app headless until its Home line, then stopped: nothing after Home is measured.
Figures RunApp(const std::string& binary, LocalService& local)
{
    const auto folder = bench::FreshFolder("orvane-paging");
    const auto scriptPath = folder / "stay.txt";
    std::ofstream(scriptPath) << "wait 600\nquit\n";
    Settings settings;
    local.ApplyTo(settings);
    std::vector<std::string> args { binary, "--headless", "--script", scriptPath.string(), "--data-dir", (folder / "data").string() };
    for (auto key : { Settings::CONTENT_BASE_URL, Settings::CONTENT_SPACE_ID, Settings::CONTENT_ACCESS_TOKEN, Settings::TLS_CA_FILE,
             Settings::CONNECTIVITY_URL, Settings::ANALYTICS_ENDPOINT, Settings::ANALYTICS_FIREBASE_APP_ID, Settings::ANALYTICS_API_SECRET }) {
        args.push_back("--set");
        args.push_back(std::string(key) + "=" + settings.Get(key));
    }
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    local.service.ResetStats();
    Figures out;
    pid_t pid = 0;
    const auto start = Clock::now();
    const bool spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned) {
        // Lines may be split across reads: the marker is looked for in what has come so far.
        std::string seen;
        char buffer[4096];
        for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
            seen.append(buffer, std::size_t(n));
            if (seen.find(HOME_LINE) != std::string::npos) {
                out.ms = Ms(Clock::now() - start);
                out.ok = true;
                break;
            }
            if (seen.size() > 1 << 16)
                seen.erase(0, seen.size() - 64);
        }
        out.requests = local.service.Stats("entries:galleryItem").requests;
        kill(pid, SIGKILL);
        int status = 0;
        rusage usage {};
        wait4(pid, &status, 0, &usage);
        out.peakKiB = usage.ru_maxrss;
        if (!out.ok)
            std::fprintf(stderr, "%s ended before Home:\n%s\n", binary.c_str(), seen.c_str());
    }
    close(pipeFds[0]);
    std::filesystem::remove_all(folder);
    return out;
}

struct Column {
    std::string name;
    std::string binary;
    std::vector<double> ms, requests, peakMiB;
    void Add(const Figures& f)
    {
        ms.push_back(f.ms);
        requests.push_back(f.requests);
        peakMiB.push_back(double(f.peakKiB) / 1024);
    }
};

}
}

int main(int argc, char** argv)
{
    using namespace orvane;
    std::string binary, before;
    int roundTripMs = 100;
    int runs = 3;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--orvane" && i + 1 < argc)
            binary = argv[++i];
        else if (arg == "--before" && i + 1 < argc)
            before = argv[++i];
        else if (arg == "--round-trip" && i + 1 < argc)
            roundTripMs = std::atoi(argv[++i]);
        else if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            sizes.push_back(std::atoi(arg.c_str()));
    }
    if (binary.empty()) {
        std::fprintf(stderr, "usage: manifest_paging_bench --orvane PATH [--before PATH] [--round-trip MS] [--runs N] [SIZES...]\n");
        return 2;
    }
    if (sizes.empty())
        sizes = { 1000, 10000 };
    std::printf("start to Home, headless, fresh data folder; every entries answer %d ms late; medians of %d rounds\n\n", roundTripMs, runs);
    std::printf("| Gallery items | Program | Gallery requests | Start to Home | / floor | Peak RSS at Home |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (int items : sizes) {
        LocalService local { SyntheticSpace::Gallery(items) };
        for (auto route : { "entries:aboutSections", "entries:galleryItem" })
            local.service.SetFault(route, Fault::Delay(std::chrono::milliseconds(roundTripMs)));
        std::vector<Column> columns(1);
        columns[0].name = "floor: pages of 1000, in-process";
        if (!before.empty())
            columns.emplace_back().name = "before", columns.back().binary = before;
        columns.emplace_back().name = "this build", columns.back().binary = binary;
        for (int round = 0; round < runs; ++round)
            for (auto& column : columns) {
                const Figures figures = column.binary.empty() ? RunFloor(local) : RunApp(column.binary, local);
                if (!figures.ok)
                    return 1;
                column.Add(figures);
            }
        const double floor = Median(columns.front().ms);
        for (auto& column : columns) {
            const bool isFloor = column.binary.empty();
            std::printf("| %d | %s | %.0f | %.0f ms | %s | %s |\n", items, column.name.c_str(), Median(column.requests), Median(column.ms),
                isFloor ? "" : (std::to_string(Median(column.ms) / floor).substr(0, 4) + "x").c_str(),
                isFloor ? "" : (std::to_string(int(Median(column.peakMiB))) + " MiB").c_str());
        }
        std::fflush(stdout);
    }
    return 0;
}
