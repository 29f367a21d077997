#pragma once
// std::async on a thread of its own where the build has threads. Where it has none (the browser
// build), the work is deferred to the first get() or wait(): there std::async's own fallback
// cannot be used, since libc++ waits for the thread it failed to start.

#include <future>
#include <type_traits>
#include <utility>

template <class Work, class... Args>
std::future<std::invoke_result_t<std::decay_t<Work>, std::decay_t<Args>...>> Concurrently(
    Work&& work, Args&&... args) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    constexpr std::launch kPolicy = std::launch::deferred;
#else
    constexpr std::launch kPolicy = std::launch::async;
#endif
    return std::async(kPolicy, std::forward<Work>(work), std::forward<Args>(args)...);
}
