#pragma once
// The C++20 coroutine library as the routines use it. The browser build's libc++ only has the
// Coroutines TS header, whose types clang accepts for C++20 coroutines too: they are brought into
// std under their standard names, so the routines read the same on every toolchain.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
