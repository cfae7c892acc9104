#pragma once

#include <cstdint>

#include "game/gameplay/number_holder.h"
#include "host/core/ref.h"
#include "host/scene/component.h"

namespace host {
class TypeDescription;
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

// n + h, wrapping; compares with h.
class NumberAdder final : public NumberOperator {
public:
    static const host::TypeDescription& Describe();
    using NumberOperator::NumberOperator;
    std::uint32_t Operate(std::uint32_t number) const override;
    std::uint32_t GetComparisonNumber() const override;
};

// n * h, wrapping; compares as 0, so it is always eaten.
class NumberMultiplier final : public NumberOperator {
public:
    static const host::TypeDescription& Describe();
    using NumberOperator::NumberOperator;
    std::uint32_t Operate(std::uint32_t number) const override;
    std::uint32_t GetComparisonNumber() const override;
};

// n / h, 0 when h is 0; compares as 0, so it is always eaten.
class NumberDivider final : public NumberOperator {
public:
    static const host::TypeDescription& Describe();
    using NumberOperator::NumberOperator;
    std::uint32_t Operate(std::uint32_t number) const override;
    std::uint32_t GetComparisonNumber() const override;
};

}  // namespace NumberCubes
