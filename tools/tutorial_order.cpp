/*
 * Turns the watched cubes of a level's template into board cells, then searches the board breadth
 * first for swipes that eat the second before the first. The two steps are joined by the caller,
 * which passes the cells on with the level's grid. Cells become indices into the puzzle's operator
 * list, and the search follows cubes by those indices. Bad references and cells without an
 * operator cube end in std::invalid_argument, while a search that grows too large is a verdict.
 */
#include "tutorial_order.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <unordered_map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "host/assets/prototype.h"
#include "host/assets/template.h"
#include "host/assets/type_description.h"

namespace NumberCubes::Tools {

namespace {

// "#board/3,1" -> (3, 1).
BoardCellAt CellOfReference(const std::string& reference) {
    // Searching from the end lets the board id itself hold slashes or commas. In "#board/3,1" the
    // slash is at 6 and the comma at 8, so x is read from [7, 8) and y from 9 to the end. Each
    // number must stop exactly at its bound, which turns away trailing text such as "3a".
    const std::size_t slash = reference.rfind('/');
    const std::size_t comma = reference.rfind(',');
    int x = 0, y = 0;
    const char* end = reference.data() + reference.size();
    if (reference.empty() || reference[0] != '#' || slash == std::string::npos || comma == std::string::npos ||
        comma < slash ||
        std::from_chars(reference.data() + slash + 1, reference.data() + comma, x).ptr != reference.data() + comma ||
        std::from_chars(reference.data() + comma + 1, end, y).ptr != end)
        throw std::invalid_argument(fmt::format(
            "the tutorial watches '{}', which names no cell of its board (\"#<board id>/x,y\")", reference));
    return {x, y};
}

// The index returned also addresses Position::left and matches the entries of SlideResult::met, so
// it is valid only for this puzzle.
std::size_t OperatorAt(const BoardPuzzle& puzzle, BoardCellAt cell) {
    const auto& operators = puzzle.Operators();
    for (std::size_t i = 0; i < operators.size(); ++i)
        if (operators[i].x == cell.first && operators[i].y == cell.second) return i;
    throw std::invalid_argument(
        fmt::format("the tutorial watches cell ({},{}), which holds no number cube", cell.first, cell.second));
}

// Two positions share a key only when place, number and remaining cubes all agree. With the player
// at (2,0) holding 5 and the middle of three cubes eaten, the key is "2,0,5:101".
std::string KeyOf(const BoardPuzzle::Position& position) {
    std::string key = fmt::format("{},{},{}:", position.x, position.y, position.number);
    for (bool left : position.left) key += left ? '1' : '0';
    return key;
}

}  // namespace

std::optional<std::vector<BoardCellAt>> WatchedTutorialCells(const host::ObjectAsset& level) {
    const host::detail::Prototype& prototype = level.GetPrototype();
    for (const host::detail::ComponentPrototype& component : prototype.components) {
        // Only the first component of this kind counts, since the loop returns from it. Without a
        // usable "cubes" value the result is an empty list, not nullopt, so callers must check the
        // size.
        if (!component.type || component.type->Kind() != "TutorialGamePlayState") continue;
        std::vector<BoardCellAt> cells;
        for (const host::detail::FieldValue& value : component.values) {
            if (!value.field || value.field->name != "cubes" || !value.value) continue;
            // A later "cubes" value replaces an earlier one instead of adding to it.
            cells.clear();
            for (const nlohmann::json& entry : *value.value) {
                if (!entry.is_string()) throw std::invalid_argument("the tutorial's watched cubes must be references");
                cells.push_back(CellOfReference(entry.get<std::string>()));
            }
        }
        return cells;
    }
    return std::nullopt;
}

TutorialOrder ProveTutorialOrder(const BoardGrid& grid, BoardCellAt first, BoardCellAt second,
                                 const SolveLimits& limits) {
    const BoardPuzzle puzzle(grid);
    const std::size_t firstIndex = OperatorAt(puzzle, first), secondIndex = OperatorAt(puzzle, second);
    struct Visit {
        BoardPuzzle::Position position;
        std::int64_t parent;
        SlideDirection move;
    };
    // Both the queue and the tree of moves: entries are never removed, so an index stays valid as
    // a parent. The start has parent -1, and its move is a filler that pathTo never reads.
    std::vector<Visit> visits{{puzzle.Start(), -1, SlideDirection::Right}};
    std::unordered_map<std::string, std::size_t> seen{{KeyOf(visits[0].position), 0}};
    // Collects moves from the last one back to the start, then reverses them. If entry 5 has
    // parent 2 and entry 2 has parent 0, the result is the move of 2, the move of 5, then `last`.
    auto pathTo = [&visits](std::int64_t at, SlideDirection last) {
        std::vector<SlideDirection> path{last};
        for (; visits[static_cast<std::size_t>(at)].parent >= 0; at = visits[static_cast<std::size_t>(at)].parent)
            path.push_back(visits[static_cast<std::size_t>(at)].move);
        std::reverse(path.begin(), path.end());
        return path;
    };

    TutorialOrder result;
    for (std::size_t next = 0; next < visits.size(); ++next) {
        // A copy, because the push_back below may reallocate visits while this position is still
        // in use.
        const BoardPuzzle::Position from = visits[next].position;
        for (SlideDirection direction : kSlideDirections) {
            const BoardPuzzle::SlideResult slide = puzzle.Slide(from, direction);
            // The cubes this slide eats, in the order it eats them.
            std::vector<std::size_t> eaten = slide.met;
            // On a lost slide the last cube met is the one that beat the player, so it was not
            // eaten. Cubes met before it still count.
            if (slide.outcome == BoardPuzzle::Outcome::Lost) eaten.pop_back();
            // Updated in eating order, so one slide that takes the first cube and then the second
            // is in order.
            bool firstGone = !from.left[firstIndex];
            bool decided = slide.outcome == BoardPuzzle::Outcome::Lost;
            for (std::size_t index : eaten) {
                if (index == firstIndex) firstGone = true;
                if (index != secondIndex) continue;
                if (!firstGone) {
                    result.verdict = TutorialOrder::Verdict::OutOfOrder;
                    // Positions are taken in order of depth, so no shorter sequence of swipes
                    // breaks the order.
                    result.swipes = pathTo(static_cast<std::int64_t>(next), direction);
                    result.positions = visits.size();
                    return result;
                }
                decided = true;  // the tutorial is won here
            }
            if (decided) continue;
            // visits.size() is the index the position gets from the push_back that follows, so the
            // two lines must stay together.
            if (!seen.emplace(KeyOf(slide.position), visits.size()).second) continue;
            visits.push_back({slide.position, static_cast<std::int64_t>(next), direction});
            // Tested after each addition, so reaching the limit gives Undecided even if no new
            // position would have followed.
            if (visits.size() >= limits.maxStates) {
                result.verdict = TutorialOrder::Verdict::Undecided;
                result.positions = visits.size();
                return result;
            }
        }
    }
    // The queue ran dry, so the default verdict InOrder stands. It also stands when no swipes
    // reach the second cube at all.
    result.positions = visits.size();
    return result;
}

}  // namespace NumberCubes::Tools
