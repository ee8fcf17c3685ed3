#pragma once

#include <string>
#include <string_view>

namespace orvane {

// A log line as it may reach a terminal or a log file: every control character is written out as
// an escape, so that text from outside (a server's status line, content, an address) can neither
// start a line of its own nor send a terminal its commands. Line feed, carriage return and tab
// become \n, \r and \t; the other C0 characters and DEL become \xHH; the C1 characters (U+0080 to
// U+009F, which some terminals obey as commands too) become \u00HH; a byte that is not part of
// well-formed UTF-8 becomes \xHH. Everything else, printable UTF-8 included, stays as it is.
std::string EscapeLogText(std::string_view text);

}
