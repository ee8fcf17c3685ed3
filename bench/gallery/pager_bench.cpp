// Adding a gallery's pages to the swipe pager, as opening the first gallery image does, at 1k, 10k and
// 100k pages, each beside its floor: the same pages made in the UI tree without the pager.
// Run with --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true and quote medians.

#include "platform/core/frame_loop.h"
#include "platform/core/pager.h"
#include "platform/core/ui.h"
#include "platform/core/ui_tree.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

void MakePages(UiTree& tree, int count, std::vector<Element*>& pages)
{
    pages.clear();
    pages.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        pages.push_back(&tree.Create("Pages/Page[" + std::to_string(i) + "]"));
}

// The floor: the pages alone.
void PagesOnly(benchmark::State& state)
{
    for (auto _ : state) {
        UiTree tree;
        std::vector<Element*> pages;
        MakePages(tree, int(state.range(0)), pages);
        benchmark::DoNotOptimize(pages.data());
    }
}

void PagesAddedToThePager(benchmark::State& state)
{
    for (auto _ : state) {
        FrameLoop loop;
        UiTree tree;
        SwipePager pager(loop);
        pager.SetPageWidth(1000.0f);
        std::vector<Element*> pages;
        MakePages(tree, int(state.range(0)), pages);
        for (auto* page : pages)
            pager.AddPage(page->Rect());
        pager.RefreshLayout();
        benchmark::DoNotOptimize(pager.PageCount());
    }
}

BENCHMARK(PagesOnly)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(PagesAddedToThePager)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}
}

BENCHMARK_MAIN();
