#pragma once

// The coroutine library under its standard name. libc++ 13 (emscripten's) has it only as the
// experimental one, which the compiler also looks its traits up in.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}
#endif
