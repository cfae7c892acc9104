/*
 * Orders operators by their comparison numbers and registers one component type per operator row
 * of the cube kinds' table, which also supplies their names.
 */
#include "game/gameplay/number_operator.h"

#include <cctype>
#include <stdexcept>
#include <utility>

#include "host/assets/type_registry.h"

namespace NumberCubes {

int NumberOperator::Compare(const NumberOperator& x, const NumberOperator& y) const {
    // Compared rather than subtracted: the numbers are unsigned, so 2 - 5 would wrap to a huge
    // positive value.
    const std::uint32_t a = x.GetComparisonNumber();
    const std::uint32_t b = y.GetComparisonNumber();
    return a < b ? -1 : (a > b ? 1 : 0);
}

const host::TypeDescription& NumberOperator::Describe() {
    static const host::TypeDescription type = host::DescribeType<NumberOperator>("NumberOperator")
                                                  .Field("numberHolder", &NumberOperator::numberHolder)
                                                  .Build();
    return type;
}
std::string OperatorComponentKindName(NumberRules::OperatorKind kind) {
    for (const CubeKindRow& row : kCubeKinds) {
        // An empty operatorKind never equals a kind, so plain cubes are skipped too.
        if (row.operatorKind != kind) continue;
        std::string name = "Number" + std::string(row.name);
        // Index 6 is the first letter after "Number": "Numberadder" becomes "NumberAdder".
        name[6] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[6])));
        return name;
    }
    throw std::logic_error("NumberOperator: an operator kind has no row in the cube kinds' table");
}

namespace {
template <std::size_t Row>
void AddIfOperator(host::TypeRegistry& types) {
    // The condition must be decided at compile time, since an empty operatorKind cannot be
    // dereferenced as a template argument.
    if constexpr (kCubeKinds[Row].operatorKind.has_value())
        types.Add(NumberOperatorOf<*kCubeKinds[Row].operatorKind>::Describe());
}
template <std::size_t... Rows>
void AddOperators(host::TypeRegistry& types, std::index_sequence<Rows...>) {
    (AddIfOperator<Rows>(types), ...);
}
}  // namespace

void AddOperatorKinds(host::TypeRegistry& types) { AddOperators(types, std::make_index_sequence<kCubeKinds.size()>()); }

}  // namespace NumberCubes
