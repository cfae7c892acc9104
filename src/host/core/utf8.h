#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// UTF-8 as the host reads it. A sequence is valid when it is the shortest
// form of a Unicode scalar value: overlong forms, surrogates and values
// above U+10FFFF are not.

// Length of the valid sequence starting at `at` (1 to 4), or 0 when the
// bytes there are not one; nothing past the end of `text` is read.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at);

// The characters of UTF-8 text; each byte that does not begin a valid
// sequence becomes one U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace host
