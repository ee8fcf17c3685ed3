#include "platform/core/float_text.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace orvane {

namespace {

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
// libc++ 13 (emscripten's) has no floating-point to_chars; this writes what it writes: the fewest
// significant digits that read back as the same number, in the fixed form ("150", "0.001") or the
// exponent form ("1e+21", "1.5e-07"), whichever is shorter, the fixed one on a tie.
template <typename Number>
std::string Shortest(Number value, int maxDigits, Number (*read)(const char*, char**))
{
    char scientific[48];
    for (int digits = 1; digits <= maxDigits; ++digits) {
        std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
        if (read(scientific, nullptr) == value)
            break;
    }
    const std::string text = scientific;
    const auto e = text.find('e');
    if (e == std::string::npos)
        return text; // inf, nan
    const bool negative = text[0] == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i)
        if (text[i] != '.')
            digits += text[i];
    const int exponent = std::atoi(text.c_str() + e + 1);
    std::string fixed = negative ? "-" : "";
    if (exponent >= 0) {
        const std::size_t whole = std::size_t(exponent) + 1;
        fixed += digits.substr(0, whole);
        if (digits.size() < whole)
            fixed += std::string(whole - digits.size(), '0');
        else if (digits.size() > whole)
            fixed += "." + digits.substr(whole);
    } else {
        fixed += "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
    }
    return fixed.size() <= text.size() ? fixed : text;
}
#else
template <typename Number>
std::string Shortest(Number value)
{
    char text[48];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}
#endif

}

std::string ShortestFloatText(float value)
{
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
    return Shortest<float>(value, 9, std::strtof);
#else
    return Shortest(value);
#endif
}

std::string ShortestDoubleText(double value)
{
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
    return Shortest<double>(value, 17, std::strtod);
#else
    return Shortest(value);
#endif
}

}
