#pragma once

#include <gtest/gtest.h>

namespace orvane::testing {

// Whether this build can start threads and processes: the wasm build of the core is
// single-threaded and runs in one process (node), so tests of cross-thread hand-offs, watchdogs
// and killed writers do not apply there.
constexpr bool HAS_THREADS =
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    false;
#else
    true;
#endif

}

// Skips the test where the build has no threads (see HAS_THREADS).
#define ORVANE_SKIP_WITHOUT_THREADS()                                                     \
    do {                                                                                  \
        if (!::orvane::testing::HAS_THREADS)                                              \
            GTEST_SKIP() << "needs threads and processes; this build is single-threaded"; \
    } while (false)
