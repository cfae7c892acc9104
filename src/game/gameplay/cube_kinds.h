#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "game/gameplay/number_rules.h"

namespace NumberCubes {

// Every kind of board cell, one row each:
//   kind, legend name, board symbol, a second symbol ('\0': none),
//   operator kind (operators only), whether the cube carries a number.
// The enumeration, the table below and everything derived from it (the
// board's symbols and help text, the legend's keys, the level tools'
// operators, the operator components) come from these rows; the rule of an
// operator kind lives in number_rules.h. docs/adding-a-cube-kind.md walks
// through adding one.
#define NC_CUBE_KINDS(ROW)                                                               \
    ROW(Empty, "empty", '.', '\0', std::nullopt, false)                                  \
    ROW(Wall, "wall", '#', '\0', std::nullopt, false)                                    \
    ROW(Player, "player", 'P', '\0', std::nullopt, true)                                 \
    ROW(Adder, "adder", '+', '\0', NumberRules::OperatorKind::Adder, true)               \
    ROW(Multiplier, "multiplier", 'x', '*', NumberRules::OperatorKind::Multiplier, true) \
    ROW(Divider, "divider", '/', '\0', NumberRules::OperatorKind::Divider, true)

enum class BoardCellKind {
#define NC_CUBE_KIND_ENUMERATOR(kind, name, symbol, alias, operatorKind, hasNumber) kind,
    NC_CUBE_KINDS(NC_CUBE_KIND_ENUMERATOR)
#undef NC_CUBE_KIND_ENUMERATOR
};

struct CubeKindRow {
    BoardCellKind kind;
    std::string_view name;  // the legend's key, e.g. "adder"
    char symbol;            // on the board, e.g. '+'
    char alias;             // a second board symbol, or '\0'
    std::optional<NumberRules::OperatorKind> operatorKind;
    bool hasNumber;
};

inline constexpr std::array kCubeKinds{
#define NC_CUBE_KIND_ROW(kind, name, symbol, alias, operatorKind, hasNumber) \
    CubeKindRow{BoardCellKind::kind, name, symbol, alias, operatorKind, hasNumber},
    NC_CUBE_KINDS(NC_CUBE_KIND_ROW)
#undef NC_CUBE_KIND_ROW
};

inline constexpr std::size_t kBoardCellKindCount = kCubeKinds.size();

constexpr const CubeKindRow& CubeKind(BoardCellKind kind) { return kCubeKinds[static_cast<std::size_t>(kind)]; }

// The rows' own checks: each operator kind names one cube kind, and only
// numbered kinds are operators.
constexpr bool CubeKindsAreConsistent() {
    for (std::size_t i = 0; i < kCubeKinds.size(); ++i) {
        const CubeKindRow& row = kCubeKinds[i];
        if (static_cast<std::size_t>(row.kind) != i || row.symbol == '\0') return false;
        if (row.operatorKind && !row.hasNumber) return false;
        for (std::size_t j = 0; j < i; ++j) {
            const CubeKindRow& other = kCubeKinds[j];
            if (other.name == row.name || other.symbol == row.symbol || other.symbol == row.alias ||
                (row.alias != '\0' && other.alias == row.alias) || (other.alias != '\0' && other.alias == row.symbol))
                return false;
            if (row.operatorKind && other.operatorKind == row.operatorKind) return false;
        }
    }
    return true;
}
static_assert(CubeKindsAreConsistent(), "NC_CUBE_KINDS: every row needs its own name, symbols and operator kind");

}  // namespace NumberCubes
