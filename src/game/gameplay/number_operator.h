#pragma once

#include <cstdint>
#include <string>

#include "game/gameplay/cube_kinds.h"
#include "game/gameplay/number_holder.h"
#include "game/gameplay/number_rules.h"
#include "host/assets/describe.h"
#include "host/core/ref.h"
#include "host/scene/component.h"

namespace host {
class TypeRegistry;
}

namespace NumberCubes {

// An operator cube: what number the cube that eats it ends up with, and the
// number the eat rule measures it by. Reads the number of its own cube's
// holder at the moment of the call.
class NumberOperator : public host::Component {
public:
    // The authored fields, for assets.
    static const host::TypeDescription& Describe();

    NumberOperator() = default;
    explicit NumberOperator(NumberCubes::NumberHolder* numberHolder) : numberHolder(numberHolder) {}

    NumberCubes::NumberHolder* NumberHolder() const { return numberHolder.Get(); }

    virtual std::uint32_t Operate(std::uint32_t number) const = 0;
    virtual std::uint32_t GetComparisonNumber() const = 0;

    // Orders operators by comparison number: -1, 0 or +1.
    int Compare(const NumberOperator& x, const NumberOperator& y) const;

protected:
    // The operator's own number; fails loudly (DeadReferenceError) when
    // the holder is missing.
    std::uint32_t Held() const { return numberHolder->Number(); }

private:
    host::Ref<NumberCubes::NumberHolder> numberHolder;
};

// "NumberAdder" for the adder's cube kind, and so on.
std::string OperatorComponentKindName(NumberRules::OperatorKind kind);

// The operator of one kind: its rule is NumberRules' (number_rules.h), its
// cube kind a row of cube_kinds.h.
template <NumberRules::OperatorKind Kind>
class NumberOperatorOf final : public NumberOperator {
public:
    static const host::TypeDescription& Describe() {
        static const host::TypeDescription type = host::DescribeType<NumberOperatorOf>(OperatorComponentKindName(Kind))
                                                      .template Base<NumberOperator>()
                                                      .Build();
        return type;
    }
    using NumberOperator::NumberOperator;
    std::uint32_t Operate(std::uint32_t number) const override { return NumberRules::Operate(Kind, number, Held()); }
    std::uint32_t GetComparisonNumber() const override { return NumberRules::ComparisonNumber(Kind, Held()); }
};

// n + h, wrapping; compares with h.
using NumberAdder = NumberOperatorOf<NumberRules::OperatorKind::Adder>;
// n * h, wrapping; compares as 0, so it is always eaten.
using NumberMultiplier = NumberOperatorOf<NumberRules::OperatorKind::Multiplier>;
// n / h, 0 when h is 0; compares as 0, so it is always eaten.
using NumberDivider = NumberOperatorOf<NumberRules::OperatorKind::Divider>;

// Adds the operator component of every operator row of cube_kinds.h, in the
// table's order.
void AddOperatorKinds(host::TypeRegistry& types);

}  // namespace NumberCubes
