#pragma once

#include <string>

namespace orvane {

// The shortest text that reads back as the same number ("0.5", "1", "0.1"), as std::to_chars
// writes it.
std::string ShortestFloatText(float value);
std::string ShortestDoubleText(double value);

}
