#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace orvane {

// What a soak run found: what it did, where the app went, what went wrong, and how memory moved.
struct SoakReport {
    int actions = 0;
    unsigned seed = 0;
    double virtualSeconds = 0;
    double wallSeconds = 0;
    std::map<std::string, int> actionCounts;
    int refusedTaps = 0;
    // States entered, and About modules shown as "AboutState/<module>".
    std::set<std::string> statesVisited;
    int transitions = 0;
    // Checks after a quiet second, and the longest time a navigation tap took to be obeyed.
    int probes = 0;
    double longestHandOver = 0;
    int violationCount = 0;
    // The first violations in full; the rest are only counted.
    std::vector<std::string> violations;
    // Resident set sizes, in KiB: when the virtual clock passed the first minute, at the end, and
    // the process's high-water mark.
    long rssFirstMinuteKb = 0;
    long rssEndKb = 0;
    long peakRssKb = 0;
    // (virtual seconds, KiB) once a virtual minute, to tell a one-time load from a steady climb.
    std::vector<std::pair<double, long>> rssTimeline;
    std::size_t warnings = 0;
    std::size_t errors = 0;
    std::map<std::string, std::size_t> problems;
    // FNV-1a hashes of the action script and of the final state (dump app, then every element).
    std::uint64_t actionHash = 0;
    std::uint64_t finalStateHash = 0;
    std::string finalAppDump;

    static constexpr std::size_t MAX_VIOLATIONS_KEPT = 20;
    // The first parts of the app a walk opens load once and keep what they loaded (the gallery's
    // textures stay with the content model): the warm figure is the first minute mark a minute after
    // the walk last reached a state or module it had not seen, and `warmAt` that mark.
    long rssWarmKb = 0;
    double warmAt = 0;
    // "Flat": the end figure within this share above the first-minute one, and the warm one.
    static constexpr double RSS_MARGIN = 0.10;
    static bool Within(long endKb, long baseKb) { return baseKb > 0 && endKb <= baseKb * (1.0 + RSS_MARGIN); }
    bool RssFlat() const { return Within(rssEndKb, rssFirstMinuteKb); }
    bool RssFlatWhenWarm() const { return Within(rssEndKb, rssWarmKb); }

    void Print(std::ostream& out) const;
    // Every figure of the timeline, one line each: "soak: RSS at minute M: N MiB".
    void PrintRssByMinute(std::ostream& out) const;
};

}
