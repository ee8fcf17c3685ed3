/*
 * Turns a window's rectangle and maximised flag into one line of text and back, and keeps that
 * line in a file. Save writes what Format builds and Load passes what it reads to Parse, so a
 * change to the line's layout must be made in both Format and Parse.
 */
#include "platform/core/window_placement.h"

#include "platform/core/atomic_file.h"
#include "platform/core/log.h"

#include <sstream>

namespace orvane {

std::optional<WindowPlacement> WindowPlacement::Parse(std::string_view text)
{
    std::istringstream line { std::string(text) };
    WindowPlacement placement;
    std::string state, rest;
    // A number too large for int fails the extraction. The last read must fail: it skips the
    // newline Format adds, but finds a sixth word in "0 0 540 960 normal x", which is refused.
    if (!(line >> placement.x >> placement.y >> placement.width >> placement.height >> state) || (line >> rest))
        return std::nullopt;
    if (state != "normal" && state != "maximised")
        return std::nullopt;
    placement.maximised = state == "maximised";
    // Both ends are included: x may be -16384 but not -16385, and a width of 0 is refused.
    auto within = [](int value, int low) { return value >= low && value <= MAX_SIDE; };
    if (!within(placement.width, 1) || !within(placement.height, 1) || !within(placement.x, -MAX_SIDE) || !within(placement.y, -MAX_SIDE))
        return std::nullopt;
    return placement;
}

std::string WindowPlacement::Format() const
{
    return std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " + std::to_string(height) + " "
        + (maximised ? "maximised" : "normal") + "\n";
}

std::optional<WindowPlacement> WindowPlacement::Load(const std::string& path)
{
    std::string text;
    auto status = AtomicFile::Read(path, text, 256);
    if (!status) {
        // A missing file stays silent; other read failures are logged.
        if (status.Failure != FileFailure::Missing)
            DebugLog::Warning("Window place: cannot read " + path + " (" + status.Detail + "); the window opens at its first size");
        return std::nullopt;
    }
    auto placement = Parse(text);
    if (!placement)
        DebugLog::Warning("Window place: " + path + " is not a window's place; the window opens at its first size");
    return placement;
}

void WindowPlacement::Save(const std::string& path) const
{
    if (auto status = AtomicFile::Write(path, Format()); !status)
        DebugLog::Warning("Window place: cannot save " + path + ": " + status.Detail);
}

}
