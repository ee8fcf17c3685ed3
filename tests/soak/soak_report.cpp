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
    out << "soak: RSS after the first minute " << rssFirstMinuteKb / 1024.0 << " MiB, at the end " << rssEndKb / 1024.0 << " MiB ("
        << (rssFirstMinuteKb > 0 ? 100.0 * (rssEndKb - rssFirstMinuteKb) / rssFirstMinuteKb : 0.0) << "%), peak " << peakRssKb / 1024.0
        << " MiB: " << (RssFlat() ? "flat" : "GROWING") << "\n";
    out << "soak: log: " << warnings << " warnings, " << errors << " errors\n";
    for (auto& [text, count] : problems)
        out << "soak:   " << count << "x " << text << "\n";
    out << std::hex << std::setfill('0');
    out << "soak: action hash " << std::setw(16) << actionHash << ", final state hash " << std::setw(16) << finalStateHash << "\n";
    out << std::dec << std::setfill(' ');
    out << "soak: final " << finalAppDump << "\n";
}

}
