/*
 * Finds a shortest winning swipe sequence by breadth-first search over packed positions.
 * BoardPuzzle turns the grid into lookup tables and plays single slides; BoardSearch feeds it
 * positions from a PositionStore, which serves as queue, record of visited positions and trail
 * back to the start. Advance does the work in portions and SolveBoard simply runs it to the end.
 * Once a verdict is reached the search state is freed and only the SolveResult remains.
 */
#include "game/levels/level_solver.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <stdexcept>
#include <unordered_set>

#include <fmt/format.h>

#include "game/gameplay/number_rules.h"

namespace NumberCubes {

char DirectionLetter(SlideDirection direction) {
    switch (direction) {
        case SlideDirection::Right: return 'R';
        case SlideDirection::Left: return 'L';
        case SlideDirection::Up: return 'U';
        case SlideDirection::Down: return 'D';
    }
    return '?';
}

std::optional<SlideDirection> DirectionFromLetter(char letter) {
    // The cast matters: toupper is undefined for negative values other than EOF, which a plain
    // char may hold.
    switch (std::toupper(static_cast<unsigned char>(letter))) {
        case 'R': return SlideDirection::Right;
        case 'L': return SlideDirection::Left;
        case 'U': return SlideDirection::Up;
        case 'D': return SlideDirection::Down;
        default: return std::nullopt;
    }
}

int DirectionDx(SlideDirection direction) {
    return direction == SlideDirection::Right ? 1 : direction == SlideDirection::Left ? -1 : 0;
}
int DirectionDy(SlideDirection direction) {
    return direction == SlideDirection::Up ? 1 : direction == SlideDirection::Down ? -1 : 0;
}

std::string DirectionLetters(const std::vector<SlideDirection>& directions) {
    std::string letters;
    for (SlideDirection direction : directions) letters += DirectionLetter(direction);
    return letters;
}

// "R, u" gives {Right, Up}; "RX" gives nullopt with position 1. An empty text is valid and gives
// an empty list. `badPosition` is written only on failure.
std::optional<std::vector<SlideDirection>> ParseDirectionLetters(std::string_view text, std::size_t* badPosition) {
    std::vector<SlideDirection> directions;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ' || text[i] == ',') continue;
        const auto direction = DirectionFromLetter(text[i]);
        if (!direction) {
            if (badPosition) *badPosition = i;
            return std::nullopt;
        }
        directions.push_back(*direction);
    }
    return directions;
}

namespace {

// Only operator kinds are ever asked (the puzzle keeps no other cells).
NumberRules::OperatorKind OperatorKindOf(BoardCellKind kind) { return CubeKind(kind).operatorKind.value(); }

bool IsOperator(BoardCellKind kind) { return CubeKind(kind).operatorKind.has_value(); }

}  // namespace

// Both tables are indexed row by row through CellIndex: on a board 5 wide, cell (3,2) is entry 13.
// The player's own cell is entered in neither table, so slides pass over it as empty.
BoardPuzzle::BoardPuzzle(const BoardGrid& grid) : width_(grid.width), height_(grid.height) {
    const std::size_t cells = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    operatorAt_.assign(cells, -1);
    wallAt_.assign(cells, false);
    bool player = false;
    for (const BoardCell& cell : grid.cells) {
        const std::size_t index = CellIndex(cell.x, cell.y);
        if (cell.kind == BoardCellKind::Wall) {
            wallAt_[index] = true;
        } else if (IsOperator(cell.kind)) {
            // Taken before the push, the size is the index the new operator is about to get. That
            // index also selects its flag in Position::left.
            operatorAt_[index] = static_cast<std::int32_t>(operators_.size());
            operators_.push_back({cell.kind, cell.number, cell.x, cell.y});
        } else if (cell.kind == BoardCellKind::Player) {
            player = true;
            playerX_ = cell.x;
            playerY_ = cell.y;
            playerNumber_ = cell.number;
        }
    }
    if (!player) throw std::invalid_argument("BoardPuzzle: the board has no player cube");
}

BoardPuzzle::Position BoardPuzzle::Start() const {
    return {playerX_, playerY_, playerNumber_, std::vector<bool>(operators_.size(), true)};
}

// Cells are measured from the starting cell `from`, while `to` collects the running number, the
// operators left and the resting cell.
BoardPuzzle::SlideResult BoardPuzzle::Slide(const Position& from, SlideDirection direction) const {
    SlideResult result;
    result.position = from;
    Position& to = result.position;
    const int dx = DirectionDx(direction), dy = DirectionDy(direction);
    for (int k = 1; k <= kSlideReachInCells; ++k) {
        const int x = from.x + dx * k, y = from.y + dy * k;
        if (!Inside(x, y)) break;  // no cube lies beyond the board
        const std::size_t cell = CellIndex(x, y);
        // The wall overrides the cell of the last eat. From x = 1 going right with a wall at x =
        // 4, the cube rests at 3; with a wall right next to it, it stays at 1.
        if (wallAt_[cell]) {
            to.x = x - dx;
            to.y = y - dy;
            break;
        }
        const std::int32_t index = operatorAt_[cell];
        // An operator already eaten counts as an empty cell, so the slide goes on past it.
        if (index < 0 || !to.left[static_cast<std::size_t>(index)]) continue;
        const Operator& op = operators_[static_cast<std::size_t>(index)];
        const NumberRules::OperatorKind kind = OperatorKindOf(op.kind);
        // Recorded before the comparison, so that on a loss the cube that ate the player is the
        // last entry.
        result.met.push_back(static_cast<std::size_t>(index));
        // Compares with the running number, so an operator eaten earlier in this slide can decide
        // whether the next one is survived.
        if (NumberRules::OperatorEats(NumberRules::ComparisonNumber(kind, op.number), to.number)) {
            result.outcome = Outcome::Lost;
            return result;
        }
        to.number = NumberRules::Operate(kind, to.number, op.number);
        to.left[static_cast<std::size_t>(index)] = false;
        to.x = x;  // where the eat leaves the cube, should no wall follow
        to.y = y;
    }
    // none_of is true for an empty list, so without the first test a board with no operators would
    // count as won after any slide.
    if (!operators_.empty() && std::none_of(to.left.begin(), to.left.end(), [](bool left) { return left; }))
        result.outcome = Outcome::Won;
    return result;
}

namespace {

// The search's positions, packed: cell, number and one bit per operator left.
class PositionStore {
public:
    // Rounds up to whole 64-bit words: 64 operators need one word, 65 need two.
    explicit PositionStore(std::size_t operators) : words_((operators + 63) / 64) {}

    std::size_t Size() const { return cells_.size(); }
    std::size_t Words() const { return words_; }

    // Appends one entry to each parallel vector and `words_` words to `bits_`, so position i owns
    // the words from i * words_. Operator 70 is bit 6 of its second word. `parent` is the index of
    // the position slid from, or -1 for the start.
    void Push(const BoardPuzzle::Position& position, int width, std::int32_t parent, SlideDirection move) {
        cells_.push_back(position.y * width + position.x);
        numbers_.push_back(position.number);
        parents_.push_back(parent);
        moves_.push_back(move);
        const std::size_t base = bits_.size();
        bits_.resize(base + words_, 0);
        for (std::size_t i = 0; i < position.left.size(); ++i)
            if (position.left[i]) bits_[base + i / 64] |= std::uint64_t{1} << (i % 64);
    }
    // Undoes the latest Push, and must shrink all five vectors together to keep the indices in
    // step.
    void PopBack() {
        cells_.pop_back();
        numbers_.pop_back();
        parents_.pop_back();
        moves_.pop_back();
        bits_.resize(bits_.size() - words_);
    }
    // Reverses Push and needs the same width: cell 13 at width 5 is x = 3, y = 2.
    BoardPuzzle::Position At(std::size_t index, int width, std::size_t operators) const {
        BoardPuzzle::Position position;
        position.x = cells_[index] % width;
        position.y = cells_[index] / width;
        position.number = numbers_[index];
        position.left.resize(operators);
        for (std::size_t i = 0; i < operators; ++i)
            position.left[i] = (bits_[index * words_ + i / 64] >> (i % 64)) & 1u;
        return position;
    }
    // Follows parents back to the start, whose own move is not read, then reverses the moves into
    // playing order.
    std::vector<SlideDirection> PathTo(std::size_t index) const {
        std::vector<SlideDirection> path;
        for (std::int32_t at = static_cast<std::int32_t>(index); parents_[static_cast<std::size_t>(at)] >= 0;
             at = parents_[static_cast<std::size_t>(at)])
            path.push_back(moves_[static_cast<std::size_t>(at)]);
        std::reverse(path.begin(), path.end());
        return path;
    }

    // Covers just the fields Equal compares. Adding parent or move would give equal positions
    // different hashes and let duplicates through.
    std::size_t Hash(std::size_t index) const {
        std::uint64_t h = 1469598103934665603ull;
        auto mix = [&h](std::uint64_t v) {
            h ^= v;
            h *= 1099511628211ull;
            h ^= h >> 29;
        };
        mix(static_cast<std::uint64_t>(cells_[index]));
        mix(numbers_[index]);
        for (std::size_t w = 0; w < words_; ++w) mix(bits_[index * words_ + w]);
        return static_cast<std::size_t>(h);
    }
    // How a position was reached is left out, so a second route to it counts as a duplicate and
    // the earlier one, no longer in swipes, is kept.
    bool Equal(std::size_t a, std::size_t b) const {
        return cells_[a] == cells_[b] && numbers_[a] == numbers_[b] &&
               std::equal(bits_.begin() + static_cast<std::ptrdiff_t>(a * words_),
                          bits_.begin() + static_cast<std::ptrdiff_t>((a + 1) * words_),
                          bits_.begin() + static_cast<std::ptrdiff_t>(b * words_));
    }

private:
    std::size_t words_;
    std::vector<std::int32_t> cells_;
    std::vector<std::uint32_t> numbers_;
    std::vector<std::int32_t> parents_;
    std::vector<SlideDirection> moves_;
    std::vector<std::uint64_t> bits_;
};

}  // namespace

// `seen` holds indices and looks the contents up in the store, so positions are not stored twice.
// Its functors point at `store`; State lives on the heap, which keeps those pointers valid when a
// BoardSearch is moved.
struct BoardSearch::State {
    struct Hash {
        const PositionStore* store;
        std::size_t operator()(std::size_t index) const { return store->Hash(index); }
    };
    struct Equal {
        const PositionStore* store;
        bool operator()(std::size_t a, std::size_t b) const { return store->Equal(a, b); }
    };

    State(const BoardGrid& grid, const SolveLimits& limits)
        : puzzle(grid), limits(limits), store(puzzle.Operators().size()), seen(1024, Hash{&store}, Equal{&store}) {}

    // The order of members matters: the store is sized from the puzzle, so the puzzle must be
    // built first.
    BoardPuzzle puzzle;
    SolveLimits limits;
    PositionStore store;
    std::unordered_set<std::size_t, Hash, Equal> seen;
    std::size_t next = 0;  // the store is the queue: positions are appended in breadth-first order
};

BoardSearch::BoardSearch(const BoardGrid& grid, const SolveLimits& limits)
    : state_(std::make_unique<State>(grid, limits)) {
    result_.operatorCount = state_->puzzle.Operators().size();
    if (state_->puzzle.Operators().empty()) {
        result_.verdict = SolveResult::Verdict::NoOperators;
        done_ = true;
        state_.reset();
        return;
    }
    // The start has no parent, so its direction is a mere filler. It must be in the store before
    // `seen` can hash index 0.
    state_->store.Push(state_->puzzle.Start(), state_->puzzle.Width(), -1, SlideDirection::Right);
    state_->seen.insert(0);
}

// Defaulted here rather than in the header because unique_ptr needs the complete State to delete
// it.
BoardSearch::~BoardSearch() = default;
BoardSearch::BoardSearch(BoardSearch&&) noexcept = default;
BoardSearch& BoardSearch::operator=(BoardSearch&&) noexcept = default;

// The budget counts positions expanded, not positions found; each expansion tries four slides.
// `next` lives in the State, so a later call resumes where this one stopped.
bool BoardSearch::Advance(std::size_t positions) {
    // Must come before the dereference below, since a finished search has no state.
    if (done_) return true;
    State& s = *state_;
    const int width = s.puzzle.Width();
    const std::size_t operators = s.puzzle.Operators().size();
    // Reads the store's size before the reset. Afterwards `s` dangles, so callers return at once.
    auto finish = [this](SolveResult::Verdict verdict) {
        result_.verdict = verdict;
        result_.statesExplored = state_->store.Size();
        done_ = true;
        state_.reset();  // the positions are not needed any more
        return true;
    };
    for (std::size_t expanded = 0; expanded < positions && s.next < s.store.Size(); ++expanded, ++s.next) {
        const BoardPuzzle::Position from = s.store.At(s.next, width, operators);
        for (SlideDirection direction : kSlideDirections) {
            const BoardPuzzle::SlideResult slide = s.puzzle.Slide(from, direction);
            if (slide.outcome == BoardPuzzle::Outcome::Lost) continue;
            // The winning position is not stored; its path is the path to `from` plus this swipe.
            // Positions are expanded in order of distance, so no shorter win was passed over.
            if (slide.outcome == BoardPuzzle::Outcome::Won) {
                result_.swipes = s.store.PathTo(s.next);
                result_.swipes.push_back(direction);
                return finish(SolveResult::Verdict::Solved);
            }
            // The set can only hash what the store already holds, so the position is pushed first
            // and popped again if known. A slide that changes nothing ends here too, as a
            // duplicate of `from`.
            s.store.Push(slide.position, width, static_cast<std::int32_t>(s.next), direction);
            if (!s.seen.insert(s.store.Size() - 1).second) {
                s.store.PopBack();
                continue;
            }
            // The start counts as well: with a limit of 100, the search stops once 99 further
            // positions are stored.
            if (s.store.Size() >= s.limits.maxStates) return finish(SolveResult::Verdict::StateLimit);
        }
    }
    // Also catches a budget that runs out exactly on the last position, sparing the caller another
    // call.
    if (s.next == s.store.Size()) return finish(SolveResult::Verdict::Unwinnable);
    return false;
}

SolveResult SolveBoard(const BoardGrid& grid, const SolveLimits& limits) {
    BoardSearch search(grid, limits);
    while (!search.Advance(std::numeric_limits<std::size_t>::max())) {
    }
    return search.Result();
}

// `limits` should be those the search ran with, since the result does not keep them and the limit
// is quoted in the text.
std::string SolveResult::Describe(const SolveLimits& limits) const {
    switch (verdict) {
        case Verdict::Solved: return DirectionLetters(swipes);
        case Verdict::NoOperators: return "cannot be won: the board has no number operator cube to eat";
        case Verdict::Unwinnable:
            return fmt::format("cannot be won: no sequence of swipes eats every operator ({} positions reachable)",
                               statesExplored);
        case Verdict::StateLimit:
            return fmt::format("undecided: gave up after {} positions without a win (the limit is {})", statesExplored,
                               limits.maxStates);
    }
    return {};
}

}  // namespace NumberCubes
