#include "content/rate_limit_wait.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>
#include <string>

namespace orvane {

double RateLimitWait(std::string_view resetHeader, double floor, double cap)
{
    auto begin = resetHeader.find_first_not_of(" \t");
    auto end = resetHeader.find_last_not_of(" \t");
    if (begin == std::string_view::npos)
        return floor;
    auto text = resetHeader.substr(begin, end - begin + 1);
    // A plain decimal number only: no exponent, no "nan" or "inf", nothing after it.
    const auto digits = text.substr(!text.empty() && text[0] == '-' ? 1 : 0);
    if (digits.empty() || digits.find_first_not_of("0123456789.") != std::string_view::npos || digits.find_first_of("0123456789") == std::string_view::npos
        || digits.find('.') != digits.rfind('.'))
        return floor;
    // Read in the classic locale whatever the process's is (libc++ 13 has no from_chars of a double).
    std::istringstream stream { std::string(text) };
    stream.imbue(std::locale::classic());
    double seconds = 0;
    if (!(stream >> seconds) || !std::isfinite(seconds))
        return floor;
    return std::clamp(seconds, floor, cap);
}

}
