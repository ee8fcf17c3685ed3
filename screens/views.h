/*
 * Fixed names, matched exactly and by case. LoadScreen takes a std::string, which a string_view
 * does not become implicitly, so callers build one.
 */
#pragma once

#include <string_view>

namespace orvane {

// Element names of the screens, for ScreenController::LoadScreen.
struct Views {
    static constexpr std::string_view HOME = "HomeScreen";
    static constexpr std::string_view CONCERT_SCREEN = "ConcertStartScreen";
    static constexpr std::string_view CONCERT_EXPERIENCE_SCREEN = "ConcertExperienceScreen";
    static constexpr std::string_view ABOUT_SCREEN = "AboutScreen";
};

}
