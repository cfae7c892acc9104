// Reading UTF-8 text: every byte that does not begin a valid sequence is one
// replacement character.
#include <gtest/gtest.h>

#include <string>

#include "host/core/utf8.h"

namespace {

using host::DecodeUtf8;

TEST(Utf8, MalformedSequencesBecomeOneReplacementEachAndNothingIsReadPastTheEnd) {
    struct Case {
        std::string text;
        std::u32string expected;
    };
    const Case cases[] = {
        {"x3 +4", U"x3 +4"},
        {"\xc3\x97\xc3\xb7", U"\u00d7\u00f7"},           // two-byte
        {"\xe2\x80\xa6", U"\u2026"},                      // three-byte
        {"\xf0\x9f\x99\x82", U"\U0001F642"},              // four-byte
        {"a\xe2\x80", U"a\ufffd\ufffd"},                  // cut short at the end
        {"\xc0\xaf", U"\ufffd\ufffd"},                    // overlong '/'
        {"\xed\xa0\x80", U"\ufffd\ufffd\ufffd"},          // a surrogate
        {"\xc3(", U"\ufffd("},                            // a lead byte without its continuation
        {"\xff", U"\ufffd"},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.text), c.expected) << c.text;
}

}  // namespace
