/*
 * Numbers tags in the order they are first seen and turns them into bits, which a tag set ORs
 * together for quick matching.
 */
#include "host/scene/tag_table.h"

#include <algorithm>

#include "host/scene/layers.h"
#include "host/scene/scene_object.h"

namespace host {

TagTable::TagTable() { tags_.emplace_back(kUntaggedTag); }

std::uint64_t TagTable::BitOf(std::string_view tag) {
    // The constructor's first tag keeps this index valid even before any lookup.
    if (tags_[last_] != tag) {
        auto it = std::find(tags_.begin(), tags_.end(), tag);
        if (it == tags_.end()) it = tags_.insert(it, std::string(tag));
        last_ = static_cast<std::size_t>(it - tags_.begin());
    }
    // Index 62 gives bit 62; indexes 63, 64 and later all give bit 63, so the shift stays below
    // 64.
    return last_ < kOwnBits ? std::uint64_t{1} << last_ : kSharedBit;
}

TagSet::TagSet(TagTable& table, std::initializer_list<std::string_view> tags) {
    for (const std::string_view tag : tags) {
        const std::uint64_t bit = table.BitOf(tag);
        bits_ |= bit;
        if (bit == TagTable::kSharedBit) shared_.emplace_back(tag);
    }
}

bool TagSet::Matches(const SceneObject& object) const { return Matches(object.TagBit(), object.Tag()); }

bool TagSet::SharedMatches(const std::string& tag) const {
    return std::find(shared_.begin(), shared_.end(), tag) != shared_.end();
}

}  // namespace host
