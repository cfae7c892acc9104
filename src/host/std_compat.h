#pragma once

// The few C++20 library names the code base needs that not every toolchain
// it is built with provides: coroutines, bit casts and the shortest text of a
// float. With g++ and libstdc++ these are the standard names themselves; the
// browser toolchain's libc++ 14 has the coroutine names only under
// std::experimental, no std::bit_cast and no floating-point std::to_chars.
// Every other file uses the names below and knows nothing of which toolchain
// builds it.

#include <charconv>
#include <cstring>
#include <version>

#if __has_include(<coroutine>)
#include <coroutine>
#define NC_STD_COROUTINE_NAMESPACE std
#else
#include <experimental/coroutine>
#define NC_STD_COROUTINE_NAMESPACE std::experimental
#endif

#ifdef __cpp_lib_bit_cast
#include <bit>
#endif

#include <cstdio>
#include <cstdlib>

namespace host::compat {

using NC_STD_COROUTINE_NAMESPACE::coroutine_handle;
using NC_STD_COROUTINE_NAMESPACE::noop_coroutine;
using NC_STD_COROUTINE_NAMESPACE::suspend_always;
using NC_STD_COROUTINE_NAMESPACE::suspend_never;

template <class To, class From>
constexpr To BitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "BitCast needs types of one size");
#ifdef __cpp_lib_bit_cast
    return std::bit_cast<To>(from);
#else
    return __builtin_bit_cast(To, from);
#endif
}

// The shortest scientific text of `value` that reads back as the same float,
// found by trying precisions: the correctly rounded digits of the first
// precision that reads back exactly (nine significant digits always do).
// The fallback where the library has no floating-point std::to_chars.
inline std::to_chars_result ShortestScientificBySearch(char* first, char* last, float value) noexcept {
    char buffer[32];
    int length = 0;
    for (int precision = 0; precision <= 8; ++precision) {
        length = std::snprintf(buffer, sizeof buffer, "%.*e", precision, static_cast<double>(value));
        if (std::strtof(buffer, nullptr) == value) break;
    }
    if (length < 0 || length > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, buffer, static_cast<std::size_t>(length));
    return {first + length, std::errc{}};
}

// The shortest scientific text of `value` that reads back as the same float
// ("1.2345e+03"), as std::to_chars(first, last, value, scientific) writes it.
inline std::to_chars_result ToCharsScientific(char* first, char* last, float value) noexcept {
#ifdef __cpp_lib_to_chars
    return std::to_chars(first, last, value, std::chars_format::scientific);
#else
    return ShortestScientificBySearch(first, last, value);
#endif
}

}  // namespace host::compat

#undef NC_STD_COROUTINE_NAMESPACE
