/*
 * Checks the random helpers for letters, integers and points by drawing many times and comparing
 * the set of results with what the exclusions leave. Where only one result is possible, a single
 * call is compared directly. Draws come from the host's seeded generator, so a run can be
 * repeated, and requests that nothing can satisfy must throw.
 */
#include "framework/utility/random_picks.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../framework_fixture.h"
#include "framework/core/ostrel_exception.h"
#include "framework/utility/vector_extensions.h"

namespace {

using namespace Lumfield::Ostrel::Common::Utility;
using Lumfield::Ostrel::Common::Core::OstrelCommonException;
using framework_testing::MessageOf;

class RandomPicksTest : public framework_testing::FrameworkTest {};

TEST_F(RandomPicksTest, TheAlphabetIsAToZ) {
    EXPECT_EQ(std::string(Utils::EnglishAlphabetUppercase.begin(), Utils::EnglishAlphabetUppercase.end()),
              "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

TEST_F(RandomPicksTest, LettersAvoidTheExcludedOnes) {
    // The excluded list holds all letters but Q, which makes the random result certain.
    EXPECT_EQ(Utils::GetRandomUppercaseString(3, "ABCDEFGHIJKLMNOPRSTUVWXYZ"), "QQQ");
    EXPECT_EQ(Utils::GetRandomUppercaseString(0), "");
    // A negative count is treated like 0 and gives an empty string.
    EXPECT_EQ(Utils::GetRandomUppercaseString(-2), "");
    std::set<char> seen;
    for (int i = 0; i < 400; ++i) {
        const char letter = Utils::GetRandomUppercaseEnglishLetter("AEIOU");
        ASSERT_TRUE(letter >= 'A' && letter <= 'Z');
        ASSERT_EQ(std::string("AEIOU").find(letter), std::string::npos);
        seen.insert(letter);
    }
    // 26 letters less 5 vowels leave 21; 400 draws are plenty to meet each of them.
    EXPECT_EQ(seen.size(), 21u);
    EXPECT_EQ(MessageOf<OstrelCommonException>(
                  [] { Utils::GetRandomUppercaseEnglishLetter("ABCDEFGHIJKLMNOPQRSTUVWXYZ"); }),
              "GetRandomUppercaseEnglishLetter: every letter is excluded! Leave at least one letter to draw from.");
}

TEST_F(RandomPicksTest, IntegersAvoidTheExcludedOnes) {
    std::set<int> seen;
    // The upper bound is exclusive: 0 to 4 without 2 leaves 0, 1 and 3.
    for (int i = 0; i < 200; ++i) seen.insert(Utils::GetRandomIntExcept(0, 4, 2));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 3}));
    seen.clear();
    // The 9 lies outside the range and has no effect, while 0 and 4 cut off both ends.
    for (int i = 0; i < 200; ++i) seen.insert(Utils::GetRandomIntExcept(0, 5, std::vector<int>{0, 4, 9}));
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(Utils::GetRandomIntExcept(5, 5, 4), 5);  // an empty range draws its minimum
}

TEST_F(RandomPicksTest, ADrawThatCannotPassFailsInsteadOfLoopingForEver) {
    const char* text = "GetRandomIntExcept: every integer in [3, 5) is excluded! Widen the range or exclude fewer numbers.";
    // The excluded numbers need not be sorted.
    EXPECT_EQ(MessageOf<OstrelCommonException>([] { Utils::GetRandomIntExcept(3, 5, std::vector<int>{4, 3}); }), text);
    EXPECT_EQ(MessageOf<OstrelCommonException>([] { Utils::GetRandomIntExcept(3, 4, 3); }),
              "GetRandomIntExcept: every integer in [3, 4) is excluded! Widen the range or exclude fewer numbers.");
    // An empty range draws its minimum, 3, which is excluded here, so it throws, unlike the empty
    // range in the test above.
    EXPECT_EQ(MessageOf<OstrelCommonException>([] { Utils::GetRandomIntExcept(3, 3, 3); }),
              "GetRandomIntExcept: every integer in [3, 3) is excluded! Widen the range or exclude fewer numbers.");
}

TEST_F(RandomPicksTest, ConditionalGenerateRepeatsUntilAResultPasses) {
    int calls = 0;
    // The generator returns 1, 2, 3 in turn and the condition first accepts 3, so a third call is
    // made and no fourth.
    const int result = Utils::ConditionalGenerate([](int n) { return n >= 3; }, [&] { return ++calls; });
    EXPECT_EQ(result, 3);
    EXPECT_EQ(calls, 3);
}

TEST_F(RandomPicksTest, RandomXZPointsLieInTheUnitDisc) {
    for (int i = 0; i < 100; ++i) {
        const host::Vec3 p = Vector3Utility::GetRandomXZUnit();
        ASSERT_EQ(p.y, 0.0f);
        // The small tolerance allows for rounding in the length of a point on the rim.
        ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
    }
}

TEST_F(RandomPicksTest, TheSameSeedGivesTheSameDraws) {
    const std::string first = Utils::GetRandomUppercaseString(12);
    // The first string was drawn without seeding, so this also relies on the fixture's host
    // starting from seed 1234 with no earlier draws.
    Host().Random().Seed(1234u);
    EXPECT_EQ(Utils::GetRandomUppercaseString(12), first);
}

}  // namespace
