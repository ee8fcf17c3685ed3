/*
 * Prints a finished run's figures as text lines that start with "soak:", changing the stream's
 * number format on the way as each group needs it. The report is only read here; the flat or
 * growing verdicts come from Within in the header.
 */
#include "tests/soak/soak_report.h"

#include <iomanip>
#include <ostream>

namespace orvane {

void SoakReport::Print(std::ostream& out) const
{
    out << std::fixed << std::setprecision(1);
    out << "soak: seed " << seed << ", " << actions << " actions, " << virtualSeconds << " s virtual, " << wallSeconds << " s wall\n";
    out << "soak: actions:";
    for (auto& [kind, count] : actionCounts)
        out << " " << kind << "=" << count;
    out << " (taps refused: " << refusedTaps << ")\n";
    out << "soak: states visited:";
    for (auto& state : statesVisited)
        out << " " << state;
    out << "; transitions " << transitions << "\n";
    out << "soak: quiet-second checks " << probes << ", longest hand-over " << std::setprecision(2) << longestHandOver << " s, violations "
        << violationCount << "\n";
    for (auto& violation : violations)
        out << "soak: violation: " << violation << "\n";
    out << std::setprecision(1);
    // A zero base skips the division and prints 0.0%, and Within never calls it flat. From 200
    // MiB, an end of 215 MiB is 7.5% up and flat; 225 MiB is 12.5% up and growing.
    out << "soak: RSS after the first minute " << rssFirstMinuteKb / 1024.0 << " MiB, at the end " << rssEndKb / 1024.0 << " MiB ("
        << (rssFirstMinuteKb > 0 ? 100.0 * (rssEndKb - rssFirstMinuteKb) / rssFirstMinuteKb : 0.0) << "%), peak " << peakRssKb / 1024.0
        << " MiB: " << (RssFlat() ? "flat" : "GROWING") << "\n";
    out << "soak: RSS warm (at " << warmAt << " s) " << rssWarmKb / 1024.0 << " MiB, at the end "
        << (rssWarmKb > 0 ? 100.0 * (rssEndKb - rssWarmKb) / rssWarmKb : 0.0) << "%: " << (RssFlatWhenWarm() ? "flat" : "GROWING") << "\n";
    out << "soak: RSS by virtual minute (MiB):";
    // At most about twenty figures, evenly spread.
    std::size_t every = rssTimeline.size() / 20 + 1;
    // With 45 figures the step is 45 / 20 + 1 = 3, which prints 15 of them; the added 1 keeps the
    // step above zero on a short run.
    for (std::size_t i = 0; i < rssTimeline.size(); i += every)
        out << " " << int(rssTimeline[i].first / 60) << "m=" << rssTimeline[i].second / 1024;
    out << "\n";
    out << "soak: log: " << warnings << " warnings, " << errors << " errors\n";
    for (auto& [text, count] : problems)
        out << "soak:   " << count << "x " << text << "\n";
    out << std::hex << std::setfill('0');
    out << "soak: action hash " << std::setw(16) << actionHash << ", final state hash " << std::setw(16) << finalStateHash << "\n";
    // Base and fill stay set on the caller's stream, so they are put back here.
    out << std::dec << std::setfill(' ');
    out << "soak: final " << finalAppDump << "\n";
}

void SoakReport::PrintRssByMinute(std::ostream& out) const
{
    for (auto& [at, kb] : rssTimeline)
        out << "soak: RSS at minute " << int(at / 60) << ": " << kb / 1024 << " MiB\n";
}

}
