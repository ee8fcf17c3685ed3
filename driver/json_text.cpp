/*
 * Writes text and numbers as JSON; a number keeps six significant digits, so 1234567 becomes
 * 1.23457e+06.
 */
#include "driver/json_text.h"

#include "platform/core/json/json.h"

#include <cstdio>

namespace orvane {

std::string JsonQuote(std::string_view text)
{
    std::string out;
    JsonMapper::Write(out, text);
    return out;
}

std::string JsonNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

}
