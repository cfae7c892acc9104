/*
 * Gives each operator kind its arithmetic by handing its kind and the number read through Held()
 * to NumberRules. Nothing is cached, so a change to the holder shows in the next call. Operate
 * returns the result and leaves both cubes untouched; storing it is up to the caller.
 */
#include "game/gameplay/number_operator.h"
#include "host/assets/describe.h"

#include "game/gameplay/number_rules.h"

namespace NumberCubes {

using NumberRules::OperatorKind;

// Looks only at x and y, not at the object it is called on. The values are compared rather than
// subtracted, since an unsigned 1 - 2 wraps to 4294967295.
int NumberOperator::Compare(const NumberOperator& x, const NumberOperator& y) const {
    const std::uint32_t a = x.GetComparisonNumber();
    const std::uint32_t b = y.GetComparisonNumber();
    return a < b ? -1 : (a > b ? 1 : 0);
}

std::uint32_t NumberAdder::Operate(std::uint32_t number) const {
    return NumberRules::Operate(OperatorKind::Adder, number, Held());
}
std::uint32_t NumberAdder::GetComparisonNumber() const {
    return NumberRules::ComparisonNumber(OperatorKind::Adder, Held());
}

std::uint32_t NumberMultiplier::Operate(std::uint32_t number) const {
    return NumberRules::Operate(OperatorKind::Multiplier, number, Held());
}
// Does not touch the holder, so unlike Operate it works without one. Utility::CanEat then tests 0
// > number, which no unsigned number passes.
std::uint32_t NumberMultiplier::GetComparisonNumber() const { return 0; }

std::uint32_t NumberDivider::Operate(std::uint32_t number) const {
    // Rounds down: 7 held against 2 gives 3, and against 0 gives 0.
    return NumberRules::Operate(OperatorKind::Divider, number, Held());
}
std::uint32_t NumberDivider::GetComparisonNumber() const { return 0; }

const host::TypeDescription& NumberOperator::Describe() {
    static const host::TypeDescription type = host::DescribeType<NumberOperator>("NumberOperator")
                                                  .Field("numberHolder", &NumberOperator::numberHolder)
                                                  .Build();
    return type;
}
const host::TypeDescription& NumberAdder::Describe() {
    static const host::TypeDescription type = host::DescribeType<NumberAdder>("NumberAdder").Base<NumberOperator>().Build();
    return type;
}
const host::TypeDescription& NumberMultiplier::Describe() {
    static const host::TypeDescription type =
        host::DescribeType<NumberMultiplier>("NumberMultiplier").Base<NumberOperator>().Build();
    return type;
}
const host::TypeDescription& NumberDivider::Describe() {
    static const host::TypeDescription type =
        host::DescribeType<NumberDivider>("NumberDivider").Base<NumberOperator>().Build();
    return type;
}

}  // namespace NumberCubes
