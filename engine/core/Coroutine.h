#pragma once

// The one place that includes the coroutine support: older toolchains (clang 14 with libc++, the
// WebAssembly ones of its generation) only have the experimental header.
#if __has_include(<coroutine>) && (defined(__cpp_impl_coroutine) || !defined(__clang__))
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
// That header is the only one the browser build's C++ library (Emscripten's libc++) offers, and its
// clang warns at every coroutine that the experimental support leaves in LLVM 15: nothing to act on
// while that toolchain is the one we build with, so this one diagnostic is off where it applies.
#if defined(__clang__) && __has_warning("-Wdeprecated-experimental-coroutine")
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#endif
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#endif
