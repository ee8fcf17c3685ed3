#pragma once

#include <string>
#include <string_view>

namespace orvane {

// A JSON string literal for `text`, quotes included.
std::string JsonQuote(std::string_view text);
// A JSON number for a float, without trailing noise (0.5, 1, 0.333333).
std::string JsonNumber(double value);

}
