#pragma once

#include <cstdint>
#include <optional>

#include "game/levels/level_solver.h"
#include "host/core/ref.h"
#include "host/found_component.h"
#include "host/scene/component.h"

namespace host {
class TypeDescription;
}

namespace NumberCubes {

class PlayerPresenter;

// Knows, between slides, whether the level can still be won from the board
// as it stands, and the first swipe of a shortest win from there. Each time
// the player's cube comes to rest it reads the board (live_board.h) and
// starts the level solver's search on it; the search runs at most
// `positionsPerFrame` positions a frame, so a frame never waits for it, and
// gives up (Undecided) after `maxPositions`. While the cube slides, or once
// the level is decided, it knows nothing (Waiting).
class BoardAdvisor final : public host::Component {
public:
    // Authored: "positionsPerFrame", "maxPositions".
    static const host::TypeDescription& Describe();

    enum class Verdict { Waiting, Searching, Winnable, Stuck, Undecided };

    Verdict Current() const { return verdict_; }
    // The first swipe of a shortest win; set while Winnable.
    std::optional<SlideDirection> NextSwipe() const { return nextSwipe_; }
    // Searches started so far (one per rest of the player's cube).
    std::int32_t SearchesStarted() const { return searches_; }

    void SetPositionsPerFrame(std::uint32_t positions) { positionsPerFrame = positions; }

protected:
    void OnUpdate() override;
    void OnDisable() override;

private:
    PlayerPresenter* Presenter();
    void Forget();
    void StartSearch();

    std::uint32_t positionsPerFrame = 500;
    std::uint32_t maxPositions = 1'000'000;

    host::FoundComponent<PlayerPresenter> _presenter;
    std::optional<BoardSearch> _search;
    Verdict verdict_ = Verdict::Waiting;
    std::optional<SlideDirection> nextSwipe_;
    bool _moved = true;  // the board changed since the last search began
    std::int32_t searches_ = 0;
};

}  // namespace NumberCubes
