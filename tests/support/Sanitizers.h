#pragma once
// BARBERSHOP_ASAN: the build runs under AddressSanitizer and its leak checker (gcc says so with
// __SANITIZE_ADDRESS__, clang through __has_feature); its switches come with it.

#if defined(__SANITIZE_ADDRESS__)
#define BARBERSHOP_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BARBERSHOP_ASAN 1
#endif
#endif

#if defined(BARBERSHOP_ASAN)
#include <sanitizer/lsan_interface.h>
#endif
