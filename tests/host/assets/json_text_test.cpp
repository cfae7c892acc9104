// The checks made on JSON text before it is parsed: the nesting bound seen
// the way the parser sees the text (strings and escapes skipped), and the
// bounded file read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/assets/json_text.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

std::string Nested(int depth, char open = '[', char close = ']') {
    return std::string(static_cast<std::size_t>(depth), open) + std::string(static_cast<std::size_t>(depth), close);
}

std::string ManyEmptyObjects(int count) {
    std::string many = "{}";
    for (int i = 1; i < count; ++i) many += ",{}";
    return many;
}

TEST(JsonText, NestingIsCountedAsTheParserSeesIt) {
    struct Case {
        std::string text;
        bool tooDeep;
    };
    const Case cases[] = {
        {Nested(128), false},
        {Nested(129), true},
        {"{\"a\": " + Nested(127) + "}", false},
        {"{\"a\": " + Nested(128) + "}", true},
        // Brackets inside strings are text, also after an escaped quote.
        {"[\"" + std::string(500, '[') + "\"]", false},
        {"[\"\\\"" + std::string(500, '{') + "\"]", false},
        {"[\"\\\\\"" + Nested(128) + "]", true},  // the escape ends before the quote
        // Depth is how deep values open at once, not how many there are.
        {"[" + ManyEmptyObjects(100000) + "]", false},
        {std::string(200, ']') + Nested(100), false},
    };
    for (const Case& c : cases) EXPECT_EQ(host::JsonNestsDeeperThan(c.text), c.tooDeep) << c.text.substr(0, 80);
}

TEST(JsonText, LibraryMessagesLoseTheirTagAndStayShort) {
    EXPECT_EQ(host::JsonLibraryProblem("[json.exception.out_of_range.406] number overflow parsing '1e400'"),
              "number overflow parsing '1e400'");
    const std::string problem =
        host::JsonLibraryProblem("[json.exception.out_of_range.406] number overflow parsing '1" + std::string(100000, '7') + "'");
    EXPECT_LE(problem.size(), 200u);
    EXPECT_TRUE(problem.ends_with("...")) << problem;
}

TEST(JsonText, AFileBeyondTheLimitIsRefusedBeforeItIsRead) {
    TempDir dir;
    const std::filesystem::path file = dir / "big.json";
    TempDir::WriteFile(file, std::string(1000, ' '));
    std::string text, problem;
    EXPECT_TRUE(host::ReadFileAtMost(file, 1000, text, problem)) << problem;
    EXPECT_EQ(text.size(), 1000u);
    EXPECT_FALSE(host::ReadFileAtMost(file, 999, text, problem));
    EXPECT_EQ(problem, "the file is larger than 999 bytes, more than any such file holds");
    // Sparse: 20 GB that no disk holds; refused from its size alone.
    std::filesystem::resize_file(file, std::uintmax_t{20} << 30);
    EXPECT_FALSE(host::ReadFileAtMost(file, std::size_t{16} << 20, text, problem));
    EXPECT_EQ(problem, "the file is larger than 16 MiB, more than any such file holds");
    // A file with no size of its own is read only up to the limit.
    EXPECT_FALSE(host::ReadFileAtMost("/dev/zero", 4096, text, problem));
    EXPECT_LE(text.size(), 4096u + 64u * 1024u);
    EXPECT_FALSE(host::ReadFileAtMost(dir / "missing.json", 10, text, problem));
    EXPECT_EQ(problem, "the file cannot be read");
}

}  // namespace
