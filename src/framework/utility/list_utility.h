#pragma once

#include <cstddef>
#include <utility>

#include "framework/core/ostrel_exception.h"
#include "framework/core/standard_errors.h"

namespace Lumfield::Ostrel::Common::Utility::ListUtility {

// The last element, or the element type's default value (nullptr, 0, false,
// empty) when the list is empty.
template <class List>
auto GetLast(const List& list) -> typename List::value_type {
    if (list.empty()) return typename List::value_type{};
    return list.back();
}

// Removes the last element; an empty list fails with InvalidOperationError.
template <class List>
void RemoveLast(List& list) {
    if (list.empty()) throw Core::InvalidOperationError(Core::kSequenceContainsNoElements);
    list.pop_back();
}

// Element i is overwritten by the last element, then the last is removed:
// constant time, order not kept. An index outside the list fails.
template <class List>
void RemoveAtFast(List& list, std::size_t i) {
    if (i >= list.size())
        throw Core::OstrelCommonException::FromArgumentOutOfRange("i", i, "The index must lie inside the list.");
    if (i + 1 != list.size()) list[i] = std::move(list.back());
    list.pop_back();
}

// Appends copies of c up to sz elements, or removes from index sz to the
// end; a negative sz fails.
template <class List, class T>
void Resize(List& list, long long sz, const T& c) {
    if (sz < 0) throw Core::OstrelCommonException::FromArgumentOutOfRange("sz", sz, "The size cannot be negative.");
    list.resize(static_cast<std::size_t>(sz), c);
}

}  // namespace Lumfield::Ostrel::Common::Utility::ListUtility
