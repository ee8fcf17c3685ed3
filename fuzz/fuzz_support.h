#pragma once

// Shared by the fuzz targets: a quiet debug log, and a check that reports a broken property of the
// code under test as a crash, so libFuzzer keeps the input.

#include "platform/core/log.h"
#include "platform/core/utf8.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace orvane::fuzz {

// The parsers log as they go; a fuzzer runs them millions of times, so the lines are formatted and
// scrubbed as usual but go nowhere.
inline void QuietLog()
{
    DebugLog::SetStderrFallback(false);
}

inline void Check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

inline bool IsUtf8(std::string_view text)
{
    while (!text.empty()) {
        char32_t codePoint = 0;
        auto length = Utf8::Decode(text, codePoint);
        if (length == 0)
            return false;
        text.remove_prefix(length);
    }
    return true;
}

inline std::string_view Bytes(const unsigned char* data, std::size_t size)
{
    return { reinterpret_cast<const char*>(data), size };
}

}

#define ORVANE_FUZZ_INIT                                                                            \
    extern "C" int LLVMFuzzerInitialize(int*, char***)                                              \
    {                                                                                               \
        orvane::fuzz::QuietLog();                                                                   \
        return 0;                                                                                   \
    }
