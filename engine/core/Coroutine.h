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
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#endif
