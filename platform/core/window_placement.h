#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// Where the window was and how large, as the user left it, for the next start: its normal (not
// maximised, not full screen) portrait rectangle in logical pixels, and whether it was maximised.
struct WindowPlacement {
    static constexpr const char* FILE_NAME = "window.txt";
    // Beyond any screen: a file that says more is not ours.
    static constexpr int MAX_SIDE = 16384;

    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool maximised = false;

    bool operator==(const WindowPlacement&) const = default;

    // One line "x y width height normal|maximised"; nothing for any other text.
    static std::optional<WindowPlacement> Parse(std::string_view text);
    std::string Format() const;

    // The placement kept in `path`; none for a missing file, and for a damaged one with a warning.
    static std::optional<WindowPlacement> Load(const std::string& path);
    // Written whole or not at all; a failure is a warning, the window goes on.
    void Save(const std::string& path) const;
};

}
