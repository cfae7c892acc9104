#pragma once

// The shortest winning sequence of swipes for a board, found breadth-first
// over (player cell, player number, operator cubes left). Free of components,
// so the level checker and the app's autoplay share it; the slide follows
// the presenter's rules exactly (see Slide below) and the arithmetic is
// NumberRules', the same code the operator components run.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/levels/board.h"

namespace NumberCubes {

// A swipe along one of the board's axes: Right = +x, Left = -x, Up = +y, Down = -y.
enum class SlideDirection { Right, Left, Up, Down };
inline constexpr SlideDirection kSlideDirections[] = {SlideDirection::Right, SlideDirection::Left,
                                                     SlideDirection::Up, SlideDirection::Down};

// 'R', 'L', 'U', 'D'.
char DirectionLetter(SlideDirection direction);
std::optional<SlideDirection> DirectionFromLetter(char letter);
// The unit step of a swipe on the grid.
int DirectionDx(SlideDirection direction);
int DirectionDy(SlideDirection direction);
// "RUL" for {Right, Up, Left}.
std::string DirectionLetters(const std::vector<SlideDirection>& directions);
// The swipes of a text of letters R, L, U, D (either case; spaces and commas
// between them are allowed); nullopt, with the offending position in
// `badPosition`, for any other character.
std::optional<std::vector<SlideDirection>> ParseDirectionLetters(std::string_view text, std::size_t* badPosition = nullptr);

// The presenter's ray reaches 100 world units: a cube k cells away is met at
// k - 0.5, so cubes up to 100 cells away are seen.
inline constexpr int kSlideReachInCells = 100;

// A board's cubes in solver form, and the rules of one slide on it.
class BoardPuzzle {
public:
    // Throws std::invalid_argument when the board has no player.
    explicit BoardPuzzle(const BoardGrid& grid);

    struct Position {
        int x = 0;
        int y = 0;
        std::uint32_t number = 0;
        std::vector<bool> left;  // one per operator (Operators() order): not eaten yet
        bool operator==(const Position&) const = default;
    };
    struct Operator {
        BoardCellKind kind;
        std::uint32_t number;
        int x;
        int y;
    };

    enum class Outcome { Playing, Won, Lost };
    struct SlideResult {
        Position position;
        Outcome outcome = Outcome::Playing;
        // Operators eaten by the player on this slide, in order; when lost,
        // the last entry of `met` is the adder that ate the player's cube.
        std::vector<std::size_t> met;
    };

    Position Start() const;
    const std::vector<Operator>& Operators() const { return operators_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // One swipe: the cubes in the swipe's line within reach, nearest first;
    // a wall stops the cube on the cell in front of it; each operator met is
    // eaten in turn (the player's number becomes the operator's result) unless
    // its comparison number is greater than the player's running number, in
    // which case it eats the player's cube and the slide ends lost. With no
    // wall the cube ends on the last operator it ate, or stays put.
    SlideResult Slide(const Position& from, SlideDirection direction) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::int32_t> operatorAt_;  // per cell: operator index, -1 none
    std::vector<bool> wallAt_;
    std::vector<Operator> operators_;
    int playerX_ = 0;
    int playerY_ = 0;
    std::uint32_t playerNumber_ = 0;

    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    std::size_t CellIndex(int x, int y) const { return static_cast<std::size_t>(y * width_ + x); }
};

struct SolveLimits {
    // Distinct positions the search may hold before it gives up.
    std::size_t maxStates = 4'000'000;
};

struct SolveResult {
    enum class Verdict {
        Solved,          // `swipes` is a shortest winning sequence
        NoOperators,     // nothing to eat: the level can never be declared won
        Unwinnable,      // every reachable position was tried; none wins
        StateLimit,      // gave up after limits.maxStates positions
    };
    Verdict verdict = Verdict::Unwinnable;
    std::vector<SlideDirection> swipes;
    std::size_t statesExplored = 0;
    std::size_t operatorCount = 0;

    bool Solved() const { return verdict == Verdict::Solved; }
    // "RU", or why the board cannot be won.
    std::string Describe(const SolveLimits& limits = {}) const;
};

// Breadth-first search: the first win found is a shortest one. Swipes are
// tried in the order R, L, U, D, so the answer is the same on every run.
SolveResult SolveBoard(const BoardGrid& grid, const SolveLimits& limits = {});

// The same search, resumable: each Advance expands at most a given number of
// positions, so a caller with a frame to keep (the play screen) spreads one
// search over as many frames as it needs. The verdict, once Done, is
// SolveBoard's for the same board and limits.
class BoardSearch {
public:
    // Throws std::invalid_argument when the board has no player.
    explicit BoardSearch(const BoardGrid& grid, const SolveLimits& limits = {});
    ~BoardSearch();
    BoardSearch(BoardSearch&&) noexcept;
    BoardSearch& operator=(BoardSearch&&) noexcept;

    // Expands up to `positions` more positions; true once the search is over.
    bool Advance(std::size_t positions);
    bool Done() const { return done_; }
    // Meaningful once Done.
    const SolveResult& Result() const { return result_; }

private:
    struct State;
    std::unique_ptr<State> state_;
    SolveResult result_;
    bool done_ = false;
};

}  // namespace NumberCubes
