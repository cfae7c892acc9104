/*
 * Spreads one board search over many frames and turns its result into a verdict and a first swipe.
 * Each update either forgets everything, while a slide executes or the presenter is missing or
 * inactive, or starts a search if the board has moved and then advances it. _moved ties the two
 * together: such frames set it and StartSearch clears it, so one rest starts at most one search.
 */
#include "game/play/board_advisor.h"

#include <algorithm>

#include "game/gameplay/player_presenter.h"
#include "game/play/live_board.h"
#include "host/assets/describe.h"
#include "host/host.h"

namespace NumberCubes {

PlayerPresenter* BoardAdvisor::Presenter() {
    return _presenter.Get(GetHost());
}

void BoardAdvisor::Forget() {
    _search.reset();
    verdict_ = Verdict::Waiting;
    nextSwipe_.reset();
}

// The board may change while no update runs, so enabling again has to begin with a fresh search.
void BoardAdvisor::OnDisable() {
    Forget();
    _moved = true;
}

void BoardAdvisor::StartSearch() {
    _moved = false;
    const std::optional<BoardGrid> board = ReadLiveBoard(GetHost());
    if (!board) return;  // no player's cube: nothing to advise
    SolveLimits limits;
    limits.maxStates = std::max<std::size_t>(maxPositions, 1);
    _search.emplace(*board, limits);
    verdict_ = Verdict::Searching;
    ++searches_;
}

void BoardAdvisor::OnUpdate() {
    PlayerPresenter* presenter = Presenter();
    // Slides in play, or the level decided (the presenter stops at the verdict).
    if (!presenter || !presenter->IsActiveAndEnabled() || presenter->GetInvoker().Executing()) {
        Forget();
        _moved = true;
        return;
    }
    if (_moved) StartSearch();
    if (!_search) return;
    // A budget of 0 is raised to 1 so the search still progresses; false means unfinished, to be
    // continued next frame.
    if (!_search->Advance(std::max<std::uint32_t>(positionsPerFrame, 1))) return;
    const SolveResult& result = _search->Result();
    switch (result.verdict) {
        case SolveResult::Verdict::Solved:
            verdict_ = Verdict::Winnable;
            nextSwipe_ = result.swipes.front();
            break;
        case SolveResult::Verdict::Unwinnable: verdict_ = Verdict::Stuck; break;
        // Nothing left to eat: the verdict comes from the play state, not from here.
        case SolveResult::Verdict::NoOperators:
        case SolveResult::Verdict::StateLimit: verdict_ = Verdict::Undecided; break;
    }
    // The verdict outlives the search: with _moved clear, later updates return early until the
    // next slide.
    _search.reset();
}

const host::TypeDescription& BoardAdvisor::Describe() {
    static const host::TypeDescription type = host::DescribeType<BoardAdvisor>("BoardAdvisor")
                                                  .Field("positionsPerFrame", &BoardAdvisor::positionsPerFrame)
                                                  .Field("maxPositions", &BoardAdvisor::maxPositions)
                                                  .Build();
    return type;
}

}  // namespace NumberCubes
