#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/scene/transform_watch.h"

namespace platform::gl {

// What a renderer's cache last read of a list of the host's objects: the
// list, the change counts it depends on (host::DrawChanges) and whether a
// watched transform of what it read moved since. While the list and the
// counts are the same and nothing moved, nothing of the list need be read
// again. Not copyable: the watches of what was read hold its address.
template <class T, std::size_t CountNumber>
class ReadMemo {
public:
    ReadMemo() = default;
    ReadMemo(const ReadMemo&) = delete;
    ReadMemo& operator=(const ReadMemo&) = delete;

    // Whether `list` (of T pointers: a span, a host::ComponentView) may show
    // anything else than at the last Remember (true before the first).
    template <class List>
    bool MayDiffer(const List& list, std::same_as<std::uint64_t> auto... counts) const {
        static_assert(sizeof...(counts) == CountNumber);
        return moved_ || counts_ != Counts{counts...} || list.size() != read_.size() ||
               !std::equal(list.begin(), list.end(), read_.begin());
    }
    // Takes `list` and the counts as read; from here on the watches of what
    // is read tell of moves.
    template <class List>
    void Remember(const List& list, std::same_as<std::uint64_t> auto... counts) {
        static_assert(sizeof...(counts) == CountNumber);
        read_.assign(list.begin(), list.end());
        counts_ = Counts{counts...};
        moved_ = false;
    }
    // The `index`-th count as of the last Remember.
    std::uint64_t Remembered(std::size_t index) const { return counts_[index]; }

    // A watch on the transform of one object read: it marks that object
    // moved, and the memo with it. Stays where it is (its transform holds
    // its address).
    class MoveWatch {
    public:
        explicit MoveWatch(ReadMemo& memo) : watch_(&MoveWatch::Heard, this), memo_(&memo) {}
        // Watches `transform` from now on: the caller reads its pose after
        // this (the read makes the transform tell of the next change).
        void Watch(host::Transform& transform) {
            watch_.Watch(transform);
            moved_ = false;
        }
        // Its object's world pose may have changed since Watch (true before).
        bool Moved() const { return moved_; }

    private:
        static void Heard(void* context) {
            MoveWatch& self = *static_cast<MoveWatch*>(context);
            self.moved_ = true;
            self.memo_->moved_ = true;
        }
        host::TransformWatch watch_;
        ReadMemo* memo_;
        bool moved_ = true;
    };

private:
    using Counts = std::array<std::uint64_t, CountNumber>;
    std::vector<const T*> read_;
    Counts counts_{};
    bool moved_ = true;
};

}  // namespace platform::gl
