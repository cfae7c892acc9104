#pragma once

#include <functional>
#include <iterator>
#include <ranges>

#include "framework/core/standard_errors.h"

namespace Lumfield::Ostrel::Common::Utility::SelectionUtilities {

// The criteria value of an item.
template <class TItem, class TCriteria>
using CriteriaCalculator = std::function<TCriteria(const TItem& item)>;
// True when the current leader stays ahead of the contender.
template <class TCriteria>
using CriteriaComparer = std::function<bool(const TCriteria& leaderByproduct, const TCriteria& contenderByproduct)>;

// The item that stays the leader: each further item, in order, takes the
// lead when criteriaComparer(leader's value, its value) is false. Each
// item's value is computed once. An empty source fails with
// "Sequence contains no elements".
template <std::ranges::input_range Source, class Calculator, class Comparer>
std::ranges::range_value_t<Source> SelectFittest(const Source& source, const Calculator& criteriaCalculator,
                                                 const Comparer& criteriaComparer) {
    auto it = std::ranges::begin(source);
    const auto end = std::ranges::end(source);
    if (it == end) throw Core::InvalidOperationError(Core::kSequenceContainsNoElements);
    std::ranges::range_value_t<Source> leader = *it;
    auto leaderValue = criteriaCalculator(leader);
    for (++it; it != end; ++it) {
        auto contenderValue = criteriaCalculator(*it);
        if (!criteriaComparer(leaderValue, contenderValue)) {
            leader = *it;
            leaderValue = std::move(contenderValue);
        }
    }
    return leader;
}

}  // namespace Lumfield::Ostrel::Common::Utility::SelectionUtilities
