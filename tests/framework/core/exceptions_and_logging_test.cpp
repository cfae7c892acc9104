/*
 * Checks the exact texts, inner errors and value formatting of the framework's exceptions, the
 * values of its constants, and what its debug logger writes. The exception tests build an error
 * through a factory or constructor and compare its text, and where it wraps an inner error they
 * check that error's type and text too. The logger tests run on the framework fixture and read
 * back the log it captures. They branch on InfoEnabled, so the same source holds in builds that
 * emit info lines and in builds that drop them.
 */
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "../framework_fixture.h"
#include "framework/core/constants.h"
#include "framework/core/debug_logger.h"
#include "framework/core/ostrel_exception.h"
#include "framework/levels/level_type.h"
#include "framework/utility/init_action_component.h"
#include "host/assets/enum_table.h"

namespace {

using namespace Lumfield::Ostrel::Common::Core;
using Lumfield::Ostrel::Common::Submodules::LumfieldFramework::Scripts::Core::PossibleInfiniteLoopException;
using framework_testing::FrameworkTest;
using Lumfield::Ostrel::Common::LevelManagement::Levels::LevelType;
using Lumfield::Ostrel::Common::Utility::ComponentInitEventType;

// The details are optional so that the table can tell "no details passed" from "empty details
// passed"; both must lead to the same message.
struct OutOfRangeCase {
    std::optional<std::string_view> details;
    std::string message;
};

// GoogleTest finds this by argument-dependent lookup and prints the parameter with it. Present
// details are quoted, so an empty text shows as "" and can't be mistaken for absent ones.
void PrintTo(const OutOfRangeCase& c, std::ostream* os) {
    *os << (c.details ? "\"" + std::string(*c.details) + "\"" : std::string("no details"));
}

class FromArgumentOutOfRangeTest : public ::testing::TestWithParam<OutOfRangeCase> {};

TEST_P(FromArgumentOutOfRangeTest, AddsDetailsOnlyWhenTheyAreNotBlank) {
    const OstrelCommonException e = OstrelCommonException::FromArgumentOutOfRange("mod", 0, GetParam().details);
    EXPECT_EQ(std::string(e.what()), GetParam().message);
    // The cast gives null if the inner error is absent or of another type, so the ASSERT below
    // must end the test before the pointer is used.
    const auto* inner = dynamic_cast<const ArgumentOutOfRangeError*>(e.InnerException());
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(std::string(inner->what()), GetParam().message);
    EXPECT_EQ(inner->ParamName(), "mod");
    // The int 0 passed to the factory is kept as text, not as a number.
    EXPECT_EQ(inner->ActualValue(), "0");
}

// Absent, empty and whitespace-only details all leave the message at one line. Other text is added
// after a line break and "Details: ".
INSTANTIATE_TEST_SUITE_P(
    Details, FromArgumentOutOfRangeTest,
    ::testing::Values(
        OutOfRangeCase{std::nullopt, "mod is out of range with a value of 0"},
        OutOfRangeCase{"", "mod is out of range with a value of 0"},
        OutOfRangeCase{" \t\n ", "mod is out of range with a value of 0"},
        OutOfRangeCase{"Right-hand side operand a modulo operation cannot be 0.",
                       "mod is out of range with a value of 0\nDetails: Right-hand side operand a modulo operation "
                       "cannot be 0."}));

enum class Stage { Begin, End };
// Kept in the same namespace as Stage, where argument-dependent lookup can find it. Any value
// other than Begin comes out as "End".
std::string_view EnumValueName(Stage stage) { return stage == Stage::Begin ? "Begin" : "End"; }

// Named the way assets name enumeration values, with nothing else.
enum class Corner { Low = 0, High = 1 };
HOST_ENUM_NAMES(Corner, Low, High)

TEST(OstrelExceptionTest, ValuesRenderInTheirOrdinaryTextForm) {
    EXPECT_STREQ(OstrelCommonException::FromArgumentOutOfRange("lifetimeStage", Stage::End).what(),
                 "lifetimeStage is out of range with a value of End");
    // A bool renders as the capitalised word, not as 1 or true.
    EXPECT_STREQ(OstrelCommonException::FromArgumentOutOfRange("flag", true).what(),
                 "flag is out of range with a value of True");
    EXPECT_STREQ(OstrelCommonException::FromArgumentOutOfRange("f", 1.5f).what(),
                 "f is out of range with a value of 1.5");
    // Enumerations whose names assets use render by name too, and a value
    // that has no name by its number.
    EXPECT_STREQ(OstrelCommonException::FromArgumentOutOfRange("corner", Corner::High).what(),
                 "corner is out of range with a value of High");
    // LevelType is the framework's own enumeration, so this covers a name table that the test
    // didn't set up itself.
    EXPECT_STREQ(OstrelCommonException::FromArgumentOutOfRange("levelType", LevelType::Tutorial).what(),
                 "levelType is out of range with a value of Tutorial");
    // 7 is neither Low (0) nor High (1). The cast is still well defined, because a scoped
    // enumeration has int as its underlying type unless told otherwise.
    EXPECT_STREQ(OstrelCommonException::FromArgumentOutOfRange("corner", static_cast<Corner>(7)).what(),
                 "corner is out of range with a value of 7");
    EXPECT_STREQ(
        OstrelCommonException::FromArgumentOutOfRange("actionTime", static_cast<ComponentInitEventType>(9)).what(),
        "actionTime is out of range with a value of 9");
}

TEST(OstrelExceptionTest, FromNotSupportedWrapsTheSameMessage) {
    const OstrelCommonException e = OstrelCommonException::FromNotSupported("Shuffling is not supported.");
    EXPECT_STREQ(e.what(), "Shuffling is not supported.");
    const auto* inner = dynamic_cast<const NotSupportedError*>(e.InnerException());
    ASSERT_NE(inner, nullptr);
    EXPECT_STREQ(inner->what(), "Shuffling is not supported.");
    // Game code catches the family.
    EXPECT_THROW(throw OstrelCommonException("x"), OstrelException);
}

TEST(OstrelExceptionTest, PossibleInfiniteLoopTexts) {
    EXPECT_STREQ(PossibleInfiniteLoopException().what(), "Possible infinite loop!");
    // The loop count adds a second sentence; the default constructor above leaves it out.
    EXPECT_STREQ(PossibleInfiniteLoopException(1000).what(), "Possible infinite loop! Loop is not finished in 1000 cycle.");
    // A handler for OstrelException doesn't catch this exception. Giving it that base would break
    // the build here rather than silently change what such handlers swallow.
    static_assert(!std::is_base_of_v<OstrelException, PossibleInfiniteLoopException>);
}

TEST(ConstantsTest, Texts) {
    EXPECT_EQ(Constants::Lumfield, "Lumfield");
    EXPECT_EQ(Constants::FrameworkName, "Lumfield.Ostrel.Common");
    EXPECT_EQ(Constants::Errors::InternalFramework,
              "This is an internal error in the Lumfield.Ostrel.Common framework. Please report it as soon as "
              "possible.");
    // Progress is stored under these texts, so changing one would make values that players have
    // already saved read as absent.
    EXPECT_EQ(Constants::PlayerPrefsKeys::LastSuccessfulLevelIndex, "Lumfield.Ostrel.Common__LastSuccessfulLevelIndex");
    EXPECT_EQ(Constants::PlayerPrefsKeys::LastSuccessfulVirtualLevelIndex,
              "Lumfield.Ostrel.Common__LastSuccessfulVirtualLevelIndex");
}

class DebugLoggerTest : public FrameworkTest {};

using Bundle = DebugLogger::NameValueBundle<int>;

TEST_F(DebugLoggerTest, WarningsAndErrorsShowInEveryBuildInfoOnlyInAuthoringBuilds) {
    DebugLogger::Info("info");
    DebugLogger::Warning("warning");
    DebugLogger::Error("error");
    // Both build kinds must log these two lines, in call order. The info line, where there is one,
    // comes before them.
    const std::vector<host::LogLine> always{{host::LogLevel::Warning, "warning"}, {host::LogLevel::Error, "error"}};
    if constexpr (DebugLogger::InfoEnabled) {
        std::vector<host::LogLine> lines{{host::LogLevel::Info, "info"}};
        lines.insert(lines.end(), always.begin(), always.end());
        EXPECT_EQ(Log().Lines(), lines);
    } else {
        EXPECT_EQ(Log().Lines(), always);
    }
}

TEST_F(DebugLoggerTest, TheMacroComputesItsArgumentOnlyWhenInfoShows) {
    int computed = 0;
    // The extra parentheses make the comma expression one macro argument; without them the
    // preprocessor would split it at the comma. If the argument is evaluated, computed goes up by
    // one before the string is produced.
    LUMFIELD_DEBUG_INFO((++computed, std::string("costly")));
    EXPECT_EQ(computed, DebugLogger::InfoEnabled ? 1 : 0);
    EXPECT_EQ(Log().Count(host::LogLevel::Info), DebugLogger::InfoEnabled ? 1u : 0u);
}

TEST_F(DebugLoggerTest, InfoFastJoinsNameAndValuePairs) {
    const std::vector<DebugLogger::NameValueBundle<bool>> flags{DebugLogger::NameValueBundle<bool>(true, "b")};
    const std::vector<Bundle> numbers{Bundle(3, "a"), Bundle(7)};
    // The first pair gives "a : 3". The second has no name and gives " : 7", so joining with ", "
    // leaves two spaces after the comma.
    EXPECT_EQ(DebugLogger::JoinBundles<int>(numbers), "a : 3,  : 7");
    EXPECT_EQ(DebugLogger::JoinBundles<bool>(flags), "b : True");
    EXPECT_EQ(DebugLogger::JoinBundles<int>({}), "");
    DebugLogger::InfoFast(std::vector<Bundle>{Bundle(3, "a")});
    // An empty list isn't skipped: where info shows, it still logs one line with empty text.
    DebugLogger::InfoFast(std::vector<Bundle>{});
    if constexpr (DebugLogger::InfoEnabled) EXPECT_EQ(Infos(), (std::vector<std::string>{"a : 3", ""}));
    else EXPECT_TRUE(Infos().empty());
}

}  // namespace
