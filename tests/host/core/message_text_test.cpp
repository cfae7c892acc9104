// What error messages quote of authored text: one line, valid UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "host/core/message_text.h"

namespace {

TEST(MessageText, ControlCharactersAndStrayBytesBecomeEscapes) {
    const struct {
        const char* name;
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain text, backslash and all", "a\\b 'c'", "a\\b 'c'"},
        {"line breaks and tabs", "a\nb\r\tc", "a\\nb\\r\\tc"},
        {"other control characters", std::string("x\x01y\x7f", 4), "x\\x01y\\x7f"},
        {"valid UTF-8 is kept", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82"},
        {"a lone lead byte", "'\xc3'", "'\\xc3'"},
        {"a sequence cut short at the end", "ab\xe2\x82", "ab\\xe2\\x82"},
        {"an overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
        {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"next line (C1) and the line separator", "a\xc2\x85" "b\xe2\x80\xa8" "c", "a\\u0085b\\u2028c"},
    };
    // A mismatch does not stop the loop.
    for (const auto& c : cases) EXPECT_EQ(host::EscapeForMessage(c.text), c.shown) << c.name;
}

}  // namespace
