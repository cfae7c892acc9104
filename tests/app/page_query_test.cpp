#include "page_query.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app_options.h"

namespace {

using Arguments = std::vector<std::string>;

TEST(PageQuery, KeysBecomeTheCommandLinesOptions) {
    struct Case {
        const char* query;
        Arguments arguments;
    };
    const Case cases[] = {
        {"", {}},
        {"?", {}},
        {"?level=3&moves=RRUL", {"--level", "3", "--moves", "RRUL"}},
        {"level=3", {"--level", "3"}},
        {"?moves=R%2CU+L", {"--moves", "R,U L"}},
        {"?moves=%zz", {"--moves", "%zz"}},            // a malformed escape is kept
        {"?utm_source=x&levels=2", {"--levels", "2"}},  // other keys are left out
        {"?autoplay&development=1", {"--autoplay", "--development"}},
        {"?autoplay=0&release=false", {}},
        {"?level=&seed=9", {"--level", "", "--seed", "9"}},
    };
    for (const Case& c : cases) EXPECT_EQ(app::PageQueryArguments(c.query), c.arguments) << c.query;
}

// The page's query is checked as the command line is: a bad one stops the
// start with the command line's message.
TEST(PageQuery, BadValuesFailAsOnTheCommandLine) {
    const app::ParseResult good = app::ParseCommandLine(app::PageQueryArguments("?level=4&moves=DULR"));
    ASSERT_TRUE(good.options);
    EXPECT_EQ(good.options->level, 4);
    EXPECT_EQ(good.options->moves, "DULR");
    for (const char* query : {"?moves=RXU", "?level=-1", "?level=", "?autoplay&moves=R"}) {
        const app::ParseResult bad = app::ParseCommandLine(app::PageQueryArguments(query));
        EXPECT_FALSE(bad.options) << query;
        EXPECT_NE(bad.exitCode, 0) << query;
        EXPECT_FALSE(bad.output.empty()) << query;
    }
}

}  // namespace
