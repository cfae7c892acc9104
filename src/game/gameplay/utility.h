#pragma once

#include <cstdint>

#include "game/gameplay/number_operator.h"
#include "game/gameplay/number_rules.h"

namespace NumberCubes {

struct Utility {
    // Whether the operator cube eats a cube carrying `number`: its comparison
    // number is strictly greater (unsigned). Equal numbers do not.
    static bool CanEat(const NumberOperator& numberOperator, std::uint32_t number) {
        return NumberRules::OperatorEats(numberOperator.GetComparisonNumber(), number);
    }
};

}  // namespace NumberCubes
