#include "content/rate_limit_wait.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace orvane {

double RateLimitWait(std::string_view resetHeader, double floor, double cap)
{
    auto begin = resetHeader.find_first_not_of(" \t");
    auto end = resetHeader.find_last_not_of(" \t");
    if (begin == std::string_view::npos)
        return floor;
    auto text = resetHeader.substr(begin, end - begin + 1);
    double seconds = 0;
    auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), seconds, std::chars_format::fixed);
    if (error != std::errc() || rest != text.data() + text.size() || !std::isfinite(seconds))
        return floor;
    return std::clamp(seconds, floor, cap);
}

}
