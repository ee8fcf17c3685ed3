// The rich-text path on a long Markdown text, beside the Markdown conversion alone and beside the
// replace-all forms of the tag rewriting it replaces.

#include "content/content_utility.h"
#include "content/markdown.h"
#include "content/rich_text_converter.h"
#include "content/unescape.h"

#include <benchmark/benchmark.h>
#include <cmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace orvane {
namespace {

// About 100 KB of credits-like Markdown: paragraphs with bold, italics, links whose targets hold
// ampersands, titled links, lists, quotes, backslash escapes, entities, raw HTML and hard breaks.
std::string MakeMarkdown(std::size_t size)
{
    static const char* const WORDS[] = {"concert", "light", "stage", "crew", "sound", "film", "night", "the",
        "and", "of", "camera", "tour", "music", "editor", "producer", "Caf\xC3\xA9", "\xE2\x80\x94"};
    // Each piece ends in a space, so pieces can be joined in any order. The doubled backslashes
    // leave one in the text, which gives the unescape step real work.
    static const char* const INLINES[] = {"**Director** ", "*assistant* ", "[studio](https://studio.example/?a=1&b=2) ",
        "[site](https://site.example/page \"The site\") ", "\\*not emphasis\\* ", "AT&T ", "&quot;quoted&quot; ",
        "&amp;quot; ", "<br> ", "<span class=\"n\">raw</span> ", "`code & <b>` ", "\\# ", "\\[x\\] ",
        "a < b > c ", "\\u00e9t\\u00e9 "};
    // The fixed seed repeats the same text from run to run with one standard library; another
    // library's distribution may pick differently.
    std::mt19937 random(42);
    // Both bounds of the distribution are inclusive, hence count - 1; a count of 0 would wrap
    // around.
    auto pick = [&](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
    std::string text;
    // The length is checked only between blocks, so the text ends on a whole block and usually
    // runs a little past `size`.
    while (text.size() < size) {
        // 0, 1 and 2 give a heading, a list and a quote; 3, 4 and 5 fall to the default, so about
        // half the blocks are paragraphs.
        switch (pick(6)) {
        case 0:
            text += "# Credits " + std::to_string(text.size()) + "\n\n";
            break;
        case 1:
            for (int item = 0; item < 4; ++item)
                text += std::string("- ") + WORDS[pick(std::size(WORDS))] + " " + INLINES[pick(std::size(INLINES))] + "\n";
            text += "\n";
            break;
        case 2:
            text += std::string("> ") + WORDS[pick(std::size(WORDS))] + " " + INLINES[pick(std::size(INLINES))] + "\n\n";
            break;
        default:
            for (int word = 0; word < 60; ++word) {
                text += pick(4) == 0 ? INLINES[pick(std::size(INLINES))] : WORDS[pick(std::size(WORDS))];
                // Breaks the line after words 14, 29, 44 and 59, counted from 0, giving four lines
                // per paragraph. About half the breaks carry two trailing spaces, which Markdown
                // reads as a hard break when more text follows.
                text += word % 15 == 14 ? (pick(2) == 0 ? "  \n" : "\n") : " ";
            }
            text += "\n\n";
        }
    }
    return text;
}

const std::string& Markdown100K()
{
    static const std::string text = [] {
        std::string markdown = MakeMarkdown(100 * 1024);
        // Every escape in the text must be one the unescape step accepts, or the path measured
        // would be the fallback one.
        if (!Unescape::Apply(markdown).Ok())
            std::abort();
        return markdown;
    }();
    return text;
}

// The order matters: `&amp;` is handled before `&quot;`, so `&amp;quot;` becomes `&quot;` and then
// a plain quote. `<a href="x">` becomes `<color=#4A90E2><b><link="x">`, and `</a>` closes those
// three tags in reverse.
constexpr std::pair<const char*, const char*> STEPS[] = {
    {"<p>", ""}, {"</p>", "\n"}, {"<em>", "<i>"}, {"</em>", "</i>"}, {"<strong>", "<b>"}, {"</strong>", "</b>"},
    {"<br>", "\n"}, {"<br/>", "\n"}, {"<a href", "<color=#4A90E2><b><link"}, {"</a>", "</link></b></color>"},
    {"&amp;", "&"}, {"&quot;", "\""},
};

// Twelve find-and-replace loops that edit the string in place (each edit moves the rest of it).
std::string InPlaceTwelveReplacements(std::string text)
{
    for (const auto& [find, replace] : STEPS) {
        const std::string_view f = find, r = replace;
        // The search resumes behind the inserted text, so one step never rewrites its own output:
        // `&amp;amp;` becomes `&amp;` and stays so. With an empty replacement it resumes at the
        // same index, where the rest of the text has moved up.
        for (std::size_t at = text.find(f); at != std::string::npos; at = text.find(f, at + r.size()))
            text.replace(at, f.size(), r);
    }
    return text;
}

// Twelve passes that each build a new string.
std::string RebuildingTwelveReplacements(std::string text)
{
    for (const auto& [find, replace] : STEPS) {
        const std::string_view f = find;
        std::string out;
        // Leaves an eighth of spare room for steps that lengthen the text, such as `<a href`,
        // which grows from 7 to 23 characters.
        out.reserve(text.size() + text.size() / 8);
        std::size_t from = 0;
        for (std::size_t at = text.find(f); at != std::string::npos; at = text.find(f, from)) {
            out.append(text, from, at - from);
            out.append(replace);
            from = at + f.size();
        }
        // Copies what follows the last match; without a match `from` is still 0 and the whole text
        // is copied.
        out.append(text, from);
        text = std::move(out);
    }
    return text;
}

// Rates are taken over the Markdown source, even where a benchmark produces HTML of another
// length, so they can be compared directly.
void SetBytes(benchmark::State& state) { state.SetBytesProcessed(state.iterations() * Markdown100K().size()); }

void BM_CmarkAlone(benchmark::State& state)
{
    const std::string& markdown = Markdown100K();
    for (auto _ : state) {
        // Without CMARK_OPT_UNSAFE cmark would replace the raw `<br>` and `<span>` tags with a
        // comment, and less HTML would reach the output.
        char* html = cmark_markdown_to_html(markdown.data(), markdown.size(), CMARK_OPT_DEFAULT | CMARK_OPT_UNSAFE);
        benchmark::DoNotOptimize(html);
        std::free(html);
    }
    SetBytes(state);
}

void BM_WholePath(benchmark::State& state)
{
    const std::string& markdown = Markdown100K();
    for (auto _ : state)
        benchmark::DoNotOptimize(RichTextConverter::Convert(markdown));
    SetBytes(state);
}

// Times unescaping, Markdown conversion and the given rewrite together, for comparison with
// BM_WholePath. The unescape result is used unchecked because Markdown100K aborts on a text that
// step rejects.
template<std::string (*Rewrite)(std::string)>
void BM_WholePathWith(benchmark::State& state)
{
    const std::string& markdown = Markdown100K();
    for (auto _ : state) {
        const auto unescaped = Unescape::Apply(markdown);
        benchmark::DoNotOptimize(Rewrite(Markdown::ToHtml(unescaped.Text)));
    }
    SetBytes(state);
}

void BM_UnescapeAlone(benchmark::State& state)
{
    const std::string& markdown = Markdown100K();
    for (auto _ : state)
        benchmark::DoNotOptimize(Unescape::Apply(markdown));
    SetBytes(state);
}

void BM_FormatHTMLCOntentAlone(benchmark::State& state)
{
    // Converted once before the loop, so only the formatting is timed. The rate below is therefore
    // over the HTML's length, not the Markdown's.
    const std::string html = Markdown::ToHtml(Unescape::Apply(Markdown100K()).Text);
    for (auto _ : state)
        benchmark::DoNotOptimize(ContentUtility::FormatHTMLCOntent(html));
    state.SetBytesProcessed(state.iterations() * html.size());
}

// Both in turn within each iteration, so that load from elsewhere on the machine falls on both
// alike; the counters are medians over the iterations and their ratio.
void BM_SideBySide(benchmark::State& state)
{
    const std::string& markdown = Markdown100K();
    std::vector<double> cmarkTimes, pathTimes;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        char* html = cmark_markdown_to_html(markdown.data(), markdown.size(), CMARK_OPT_DEFAULT | CMARK_OPT_UNSAFE);
        benchmark::DoNotOptimize(html);
        std::free(html);
        const auto middle = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(RichTextConverter::Convert(markdown));
        const auto end = std::chrono::steady_clock::now();
        // Both times are stored after the last clock reading, so growth of the vectors falls
        // outside the measured spans.
        cmarkTimes.push_back(std::chrono::duration<double, std::micro>(middle - start).count());
        pathTimes.push_back(std::chrono::duration<double, std::micro>(end - middle).count());
    }
    // Puts only the middle element in its sorted place, reordering the caller's vector. For an
    // even count it takes the upper of the two middle values: 1, 2, 3, 4 gives 3. The vector must
    // not be empty.
    auto median = [](std::vector<double>& times) {
        std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
        return times[times.size() / 2];
    };
    const double cmarkMedian = median(cmarkTimes);
    const double pathMedian = median(pathTimes);
    state.counters["cmark_us"] = cmarkMedian;
    state.counters["path_us"] = pathMedian;
    // A value of 1.5 means the whole path takes half as long again as cmark alone.
    state.counters["path_per_cmark"] = pathMedian / cmarkMedian;
}

BENCHMARK(BM_SideBySide)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CmarkAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholePath)->Unit(benchmark::kMicrosecond);
// Name() gives the report a readable label in place of the template instantiation.
BENCHMARK(BM_WholePathWith<InPlaceTwelveReplacements>)->Name("BM_WholePathWithInPlaceLoops")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholePathWith<RebuildingTwelveReplacements>)->Name("BM_WholePathWithRebuildingPasses")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnescapeAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormatHTMLCOntentAlone)->Unit(benchmark::kMicrosecond);

}
}

BENCHMARK_MAIN();
