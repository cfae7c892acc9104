#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class SceneObject;

// The tags a host's objects carry, each given a bit once: an object keeps
// its tag's bit beside the tag, so that a test against a set of tags
// (TagSet) is one AND instead of string compares. The first 63 tags have
// bits of their own ("Untagged" the first); every later tag shares the last
// bit and is told apart by name.
class TagTable {
public:
    static constexpr unsigned kOwnBits = 63;  // tags with a bit of their own; the next bit is shared
    static constexpr std::uint64_t kUntaggedBit = 1;
    static constexpr std::uint64_t kSharedBit = std::uint64_t{1} << kOwnBits;

    TagTable();
    // The tag's bit, given now if the tag is new.
    std::uint64_t BitOf(std::string_view tag);

    // Changes whenever some object's tag is set, in any host: what was found
    // of an object's tag (a ray cast's record of a collider) is good while it
    // holds. Never 0, the value of a record never filled in.
    static std::uint32_t Epoch() { return epoch_; }
    static void NoteTagSet() { epoch_ = epoch_ + 1 == 0 ? 1 : epoch_ + 1; }

private:
    static inline std::uint32_t epoch_ = 1;
    std::vector<std::string> tags_;  // in the order of their bits
    std::size_t last_ = 0;           // the tag found last: objects are tagged in runs of one tag
};

// Some tags of one host, matched against that host's objects.
class TagSet {
public:
    TagSet() = default;
    TagSet(TagTable& table, std::initializer_list<std::string_view> tags);

    // Whether the object's tag is one of the set.
    bool Matches(const SceneObject& object) const;
    // Matches for an object with this tag bit and tag.
    [[gnu::always_inline]] bool Matches(std::uint64_t bit, const std::string& tag) const {
        if ((bit & bits_) == 0) return false;
        return bit != TagTable::kSharedBit || SharedMatches(tag);
    }
    // Every bit of its tags: an object whose TagBit() is not among them is not matched.
    std::uint64_t Bits() const { return bits_; }

private:
    bool SharedMatches(const std::string& tag) const;

    std::uint64_t bits_ = 0;
    std::vector<std::string> shared_;  // its tags that share the last bit
};

}  // namespace host
