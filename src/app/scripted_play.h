#pragma once

// Play driven by the app instead of a player's finger, through the same
// pointer path: each swipe is a press, drags and a release on the screen's
// centre, given once the board takes a swipe; buttons are tapped where they
// are drawn.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "finger.h"
#include "game/levels/level_solver.h"
#include "level_watch.h"

namespace host {
class Host;
}

namespace app {

// How far a scripted swipe drags: twice the swipe threshold, so it always
// counts, in pixels of the screen it is given on.
float ScriptedSwipeLength(host::Host& host);
// The pixel vector of a board direction: right is +x, up is +y (the screen's
// origin is at its bottom left, as the board's).
host::Vec2 ScreenDirection(NumberCubes::SlideDirection direction);

class ScriptedPlay {
public:
    // Seconds of real time a script waits for the game before giving up.
    static constexpr float kPatienceSeconds = 60.0f;

    ScriptedPlay(host::Host& host, const LevelWatch& watch);
    virtual ~ScriptedPlay() = default;

    // Between frames: queues what the next frame routes.
    void Step();
    bool Finished() const { return finished_; }
    // Why the script could not go on (it is then finished).
    const std::optional<std::string>& Failure() const { return failure_; }

protected:
    // One decision between frames, while the finger has nothing left to give.
    virtual void Decide() = 0;
    // Starts the swipes of `moves`, each once the board takes it; true once all
    // are given and the board is idle or the level decided.
    bool PlaySwipes();
    void BeginSwipes(std::vector<NumberCubes::SlideDirection> moves);
    std::size_t SwipesLeft() const { return moves_.size() - nextMove_; }
    void Tap(host::Button& button);
    void Finish() { finished_ = true; }
    void Fail(std::string why);
    // Restarts the patience clock: the game did what the script waited for.
    void Progressed();

    host::Host& host_;
    const LevelWatch& watch_;
    Finger finger_;

private:
    std::vector<NumberCubes::SlideDirection> moves_;
    std::size_t nextMove_ = 0;
    float waitingSince_ = 0.0f;
    bool finished_ = false;
    std::optional<std::string> failure_;
};

// --moves: the swipes on the level on the board, then the end: the verdict's
// panel fully shown, or the board idle with the level still undecided. A
// verdict before the last swipe drops the rest.
class MoveScript final : public ScriptedPlay {
public:
    MoveScript(host::Host& host, const LevelWatch& watch, std::vector<NumberCubes::SlideDirection> moves);

protected:
    void Decide() override;

private:
    bool started_ = false;
};

// --autoplay: every level loaded is played with its shortest solution (the
// level checker's), then the success panel's button loads the next. A level
// lost (which a solution never is) is retried through the fail panel, at most
// twice. Goes on until the session ends it.
class Autoplay final : public ScriptedPlay {
public:
    Autoplay(host::Host& host, const LevelWatch& watch);

protected:
    void Decide() override;

private:
    enum class Phase { WaitForLevel, Playing, WaitForPanel };
    // The current level's shortest solution; nullopt, with the failure set,
    // when it has none.
    std::optional<std::vector<NumberCubes::SlideDirection>> SolveCurrentLevel();

    Phase phase_ = Phase::WaitForLevel;
    int playedLoad_ = 0;
    int retries_ = 0;
    std::map<std::int32_t, std::vector<NumberCubes::SlideDirection>> solutions_;
};

}  // namespace app
