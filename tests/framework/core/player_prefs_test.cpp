/*
 * Exercises the typed preference entries: what they read from an empty or filled store, what they
 * write, whom they notify, and whether values last from one host to the next. An entry holds a key
 * and a default and goes to the running host's store when it is used, so entries can be built
 * before a host exists and shared between tests. The table-driven test prepares the store, then
 * reads through an entry; the others write through an entry and look at the raw store or at a
 * later host.
 */
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../framework_fixture.h"
#include "framework/core/constants.h"
#include "framework/core/player_prefs_entry.h"
#include "framework/core/player_prefs_gateway.h"
#include "support/temp_dir.h"

namespace {

using namespace Lumfield::Ostrel::Common::PlayerPrefsUtils;
using Lumfield::Ostrel::Common::Core::Constants;
using Lumfield::Ostrel::Common::Core::PlayerPrefsGateway;
using framework_testing::FrameworkTest;
using LevelManagement = PlayerPrefsGateway::LevelManagement;

class PlayerPrefsTest : public FrameworkTest {
protected:
    // Raw access beside the entries, to check what an entry really wrote and to plant values that
    // it would not write itself, such as 5 for a bool.
    host::PreferenceStore& Store() { return Host().Preferences(); }
};

TEST_F(PlayerPrefsTest, AFreshStoreReadsEveryDefault) {
    // HasValue is the way to tell an absent key from a stored zero, since Value gives 0 for both.
    EXPECT_FALSE(LevelManagement::LastSuccessfulLevelIndex().HasValue());
    EXPECT_FALSE(LevelManagement::DidCompleteAtLeastOnce().HasValue());
    EXPECT_FALSE(LevelManagement::LastSuccessfulVirtualLevelIndex().HasValue());
    EXPECT_EQ(LevelManagement::LastSuccessfulLevelIndex().Value(), 0);
    EXPECT_FALSE(LevelManagement::DidCompleteAtLeastOnce().Value());
    EXPECT_EQ(LevelManagement::LastSuccessfulVirtualLevelIndex().Value(), 0);
    EXPECT_EQ(Store().Size(), 0u);  // reading wrote nothing
}

TEST_F(PlayerPrefsTest, TheGatewayKeysAreTheFrameworkPrefixAndTheirNames) {
    // Spelled out in full because saved progress is found by these texts: after a change of key,
    // values stored under the old one would read as absent.
    EXPECT_EQ(LevelManagement::LastSuccessfulLevelIndex().Key, "Lumfield.Ostrel.Common__LastSuccessfulLevelIndex");
    EXPECT_EQ(LevelManagement::DidCompleteAtLeastOnce().Key, "Lumfield.Ostrel.Common__DidCompleteAtLeastOnce");
    EXPECT_EQ(LevelManagement::LastSuccessfulVirtualLevelIndex().Key,
              "Lumfield.Ostrel.Common__LastSuccessfulVirtualLevelIndex");
    EXPECT_EQ(Constants::PlayerPrefsKeys::DidCompleteAtLeastOnce, LevelManagement::DidCompleteAtLeastOnce().Key);
    // Both calls must give the same object, or an OnValueSet hook set through one call would be
    // missing on the next.
    EXPECT_EQ(&LevelManagement::LastSuccessfulLevelIndex(), &LevelManagement::LastSuccessfulLevelIndex());
}

// One entry of each kind, on a fresh store, then after a write, after a
// write of a "zero" value, and after Delete.
struct EntryCase {
    const char* what;
    std::function<void(host::PreferenceStore&)> prepare;
    // Hides the entry's type, so that int, bool, float and string entries fit in one table.
    std::function<std::pair<bool, std::string>()> read;  // HasValue, Value as text
    std::pair<bool, std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.what; }

// Entries sharing a key differ in their default, which lets a case write through one and read
// through the other. "test.int" absent reads 0 here and -1 through the next entry.
PlayerPrefsEntryInt intEntry("test.int");
PlayerPrefsEntryInt intEntryWithDefault("test.int", -1);
PlayerPrefsEntryBool boolEntry("test.bool");
PlayerPrefsEntryFloat floatEntry("test.float", 2.5f);
PlayerPrefsEntryString stringEntry("test.string");
PlayerPrefsEntryString stringEntryWithDefault("test.string", std::string("none"));

// The reader keeps a reference, so the entry must outlive the table; the entries above are at
// namespace scope for that.
template <class Entry>
std::function<std::pair<bool, std::string>()> Read(Entry& entry) {
    return [&entry] {
        return std::pair{entry.HasValue(), Lumfield::Ostrel::Common::Utility::SummaryText(entry.Value())};
    };
}

class PlayerPrefsEntryTest : public PlayerPrefsTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(PlayerPrefsEntryTest, ReadsTheStoreEveryTime) {
    // The entries are shared by all cases, so a value cached in one of them from an earlier case
    // would show up here as a wrong result.
    GetParam().prepare(Store());
    EXPECT_EQ(GetParam().read(), GetParam().expected) << GetParam().what;
}

// A stored zero beats the default: with default -1, a stored 0 reads as "0". A bool is true for 5
// and for -1, not just for 1. A string key that holds an int counts as present, yet its value
// falls back to "none".
INSTANTIATE_TEST_SUITE_P(
    Entries, PlayerPrefsEntryTest,
    ::testing::Values(
        EntryCase{"int absent", [](auto&) {}, Read(intEntry), {false, "0"}},
        EntryCase{"int absent, own default", [](auto&) {}, Read(intEntryWithDefault), {false, "-1"}},
        EntryCase{"int holding 0", [](auto& s) { s.SetInt("test.int", 0); }, Read(intEntryWithDefault), {true, "0"}},
        EntryCase{"int written", [](auto&) { intEntry.SetValue(42); }, Read(intEntry), {true, "42"}},
        EntryCase{"int deleted",
                  [](auto&) {
                      // Written first, so that the -1 read afterwards is the work of Delete and
                      // not of a key that was never there.
                      intEntryWithDefault.SetValue(42);
                      intEntryWithDefault.Delete();
                  },
                  Read(intEntryWithDefault),
                  {false, "-1"}},
        EntryCase{"bool absent", [](auto&) {}, Read(boolEntry), {false, "False"}},
        EntryCase{"bool holding 5", [](auto& s) { s.SetInt("test.bool", 5); }, Read(boolEntry), {true, "True"}},
        EntryCase{"bool holding -1", [](auto& s) { s.SetInt("test.bool", -1); }, Read(boolEntry), {true, "True"}},
        EntryCase{"float absent", [](auto&) {}, Read(floatEntry), {false, "2.5"}},
        EntryCase{"float written", [](auto&) { floatEntry.SetValue(0.0f); }, Read(floatEntry), {true, "0"}},
        EntryCase{"string absent is no string", [](auto&) {}, Read(stringEntry), {false, ""}},
        EntryCase{"string absent, own default", [](auto&) {}, Read(stringEntryWithDefault), {false, "none"}},
        EntryCase{"string written", [](auto&) { stringEntry.SetValue("abc"); }, Read(stringEntryWithDefault),
                  {true, "abc"}},
        EntryCase{"string holding an int reads the default", [](auto& s) { s.SetInt("test.string", 3); },
                  Read(stringEntryWithDefault), {true, "none"}}));

TEST_F(PlayerPrefsTest, BoolsAreStoredAsOneAndZero) {
    PlayerPrefsEntryBool entry("test.bool");
    entry.SetValue(true);
    // The fallback -7 is neither 1 nor 0, so a key that was not written cannot pass for a stored
    // bool.
    EXPECT_EQ(Store().GetInt("test.bool", -7), 1);
    Store().SetInt("test.bool", 5);
    entry.SetValue(false);
    EXPECT_EQ(Store().GetInt("test.bool", -7), 0);
}

TEST_F(PlayerPrefsTest, EveryWriteNotifiesOldAndNewAfterTheStoreHoldsIt) {
    PlayerPrefsEntryInt entry("test.notify", 7);
    std::vector<std::string> calls;
    // The store is read inside the hook, so the "stored" part shows that the new value was already
    // there when the hook ran.
    entry.OnValueSet = [&](std::int32_t oldValue, std::int32_t newValue) {
        calls.push_back(std::to_string(oldValue) + "->" + std::to_string(newValue) + " stored " +
                        std::to_string(Store().GetInt("test.notify", -1)));
    };
    entry.SetValue(3);
    // Writing an unchanged value still notifies, which gives the "3->3" entry.
    entry.SetValue(3);
    entry.Delete();  // no notification
    // After Delete the old value is the default again, hence "7->4" and not "3->4".
    entry.SetValue(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"7->3 stored 3", "3->3 stored 3", "7->4 stored 4"}));
}

TEST_F(PlayerPrefsTest, WritingNoStringStoresTheEmptyText) {
    PlayerPrefsEntryString entry("test.string");
    // Writing no string is not a Delete: the key stays present and reads back as an empty text,
    // not as nullopt.
    entry.SetValue(std::nullopt);
    EXPECT_TRUE(entry.HasValue());
    EXPECT_EQ(entry.Value(), std::optional<std::string>(""));
}

TEST(PlayerPrefsFileTest, ProgressSurvivesARelaunchAndDeleteAllClearsIt) {
    // Declared before the hosts, so it is destroyed after the last of them and the file stays
    // available throughout.
    testing_support::TempDir folder;
    host::HostOptions options = framework_testing::QuietOptions();
    options.preferencesFile = folder / "preferences.json";
    {
        host::Host first(options);
        LevelManagement::LastSuccessfulLevelIndex().SetValue(4);
        LevelManagement::DidCompleteAtLeastOnce().SetValue(true);
        LevelManagement::LastSuccessfulVirtualLevelIndex().SetValue(12);
        first.RunFrame(1.0f / 60.0f);
    }
    {
        host::Host second(options);
        EXPECT_EQ(LevelManagement::LastSuccessfulLevelIndex().Value(), 4);
        EXPECT_TRUE(LevelManagement::DidCompleteAtLeastOnce().Value());
        EXPECT_EQ(LevelManagement::LastSuccessfulVirtualLevelIndex().Value(), 12);
        second.Preferences().DeleteAll();
        EXPECT_FALSE(LevelManagement::DidCompleteAtLeastOnce().HasValue());
        EXPECT_EQ(LevelManagement::LastSuccessfulVirtualLevelIndex().Value(), 0);
    }
    // The second host saw the defaults right after DeleteAll; a third one shows that the clearing
    // reached the file too.
    host::Host third(options);
    EXPECT_FALSE(LevelManagement::LastSuccessfulLevelIndex().HasValue());
}

}  // namespace
