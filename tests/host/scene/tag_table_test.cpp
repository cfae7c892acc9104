/*
 * Checks that tag names map to bits of a 64-bit mask and that sets of tags match objects through
 * them. One test uses up the bits first, then tags objects on both sides of the limit and compares
 * each set's answers with a table. The order matters, because a tag's bit depends on how many tags
 * came before it.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "support/quiet_host.h"
#include "host/host.h"
#include "host/scene/tag_table.h"

namespace {

using host::TagSet;
using host::TagTable;

TEST(TagTableTest, TagsHaveBitsOfTheirOwnUntilTheLastBitWhichLaterTagsShareByName) {
    host::Host host(testing_support::QuietOptions());
    host::SceneObject& plain = host.CreateObject("plain");
    EXPECT_EQ(plain.TagBit(), TagTable::kUntaggedBit);

    // 62 tags after "Untagged" take the bits below the last; the rest share it.
    std::set<std::uint64_t> own;
    // i runs from 1 to 62, so with the untagged bit and the shared bit all 64 are accounted for.
    for (int i = 1; i < 63; ++i) own.insert(host.Tags().BitOf("tag" + std::to_string(i)));
    EXPECT_EQ(own.size(), 62u);
    EXPECT_FALSE(own.count(TagTable::kSharedBit) || own.count(TagTable::kUntaggedBit));
    EXPECT_EQ(host.Tags().BitOf("tag7"), host.Tags().BitOf("tag7"));  // found again, not given anew

    host::SceneObject& first = host.CreateObject("first");
    host::SceneObject& later = host.CreateObject("later");
    first.SetTag("tag7");
    later.SetTag("late-a");
    EXPECT_EQ(later.TagBit(), TagTable::kSharedBit);
    host::SceneObject& alsoLate = host.CreateObject("also late");
    alsoLate.SetTag("late-b");
    EXPECT_EQ(alsoLate.TagBit(), TagTable::kSharedBit);

    struct Case {
        TagSet set;
        bool plain, first, later, alsoLate;
    };
    // "later" and "also late" carry the same shared bit, so only the name tells them apart: the
    // set with "late-b" must match the second and not the first.
    const Case cases[] = {
        {TagSet(host.Tags(), {"Untagged"}), true, false, false, false},
        {TagSet(host.Tags(), {"tag7", "late-b"}), false, true, false, true},
        {TagSet(host.Tags(), {"late-a"}), false, false, true, false},
        {TagSet(host.Tags(), {"never given"}), false, false, false, false},
        {TagSet(), false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.set.Matches(plain), c.plain);
        EXPECT_EQ(c.set.Matches(first), c.first);
        EXPECT_EQ(c.set.Matches(later), c.later);
        EXPECT_EQ(c.set.Matches(alsoLate), c.alsoLate);
    }

    // A set made before any object has its tag matches the objects tagged later.
    const TagSet future(host.Tags(), {"future"});
    first.SetTag("future");
    EXPECT_TRUE(future.Matches(first));
    first.SetTag("Untagged");
    EXPECT_EQ(first.TagBit(), TagTable::kUntaggedBit);
    EXPECT_FALSE(future.Matches(first));
}

}  // namespace
