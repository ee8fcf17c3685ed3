#pragma once

#include <cstdio>
#include <string>

namespace orvane {

// Everything written to `file` so far (a tmpfile a test's log sink prints into).
inline std::string ReadAll(std::FILE* file)
{
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, n);
    return text;
}

}
