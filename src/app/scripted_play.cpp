/*
 * Plays the game by feeding gestures to its input, one at a time. Step carries a gesture under way
 * further before it asks the subclass's Decide for another, and Decide reads the LevelWatch to
 * choose between waiting, swiping, tapping and ending. MoveScript plays one given list and stops
 * at the verdict's panel, or when the moves run out undecided. Autoplay solves a level, plays the
 * solution, taps the end panel's button and starts over with the next load. Both rely on the base
 * class for the patience clock and the failure text.
 */
#include "scripted_play.h"

#include <fmt/format.h>

#include "framework/input/screen_density.h"
#include "framework/levels/level_service_locator.h"
#include "framework/levels/prefab_level_database.h"
#include "game/gameplay/game_config.h"
#include "game/levels/board_source.h"
#include "host/host.h"
#include "host/ui/button.h"
#include "host/ui/rect_transform.h"

namespace app {

namespace LM = Lumfield::Ostrel::Common::LevelManagement;
using NumberCubes::SlideDirection;

// Twice the game's swipe threshold, so that the gesture clearly passes it, converted from inches
// to pixels. With a threshold of 0.25 inches and a density of 160, the swipe is 2 * 0.25 * 160 =
// 80 pixels long.
float ScriptedSwipeLength(host::Host& host) {
    const float inches = NumberCubes::GameConfig::Instance().SwipeThresholdInInch;
    const float dpi = Lumfield::Ostrel::Common::Input::UsableScreenDensity(host.Input().GetScreen().Dpi());
    return 2.0f * inches * dpi;
}

host::Vec2 ScreenDirection(SlideDirection direction) {
    return host::Vec2(static_cast<float>(NumberCubes::DirectionDx(direction)),
                      static_cast<float>(NumberCubes::DirectionDy(direction)));
}

// --- ScriptedPlay --------------------------------------------------------------------

ScriptedPlay::ScriptedPlay(host::Host& host, const LevelWatch& watch)
    : host_(host), watch_(watch), finger_(host.Input()), waitingSince_(host.Time().RealTimeSinceStartup()) {}

// Meant to be called repeatedly. The patience limit is checked only when no gesture is under way
// and Decide neither started one nor ended the script, so a wait for the board, a load or a panel
// cannot go on forever.
void ScriptedPlay::Step() {
    if (finished_) return;
    if (finger_.Busy()) {
        finger_.Step();
        return;
    }
    Decide();
    if (finger_.Busy()) {
        Progressed();
        // The new gesture takes its first step in the same call that chose it.
        finger_.Step();
    } else if (!finished_ && host_.Time().RealTimeSinceStartup() - waitingSince_ > kPatienceSeconds) {
        Fail(fmt::format("the game did not get ready for the next step within {} seconds", kPatienceSeconds));
    }
}

void ScriptedPlay::Progressed() { waitingSince_ = host_.Time().RealTimeSinceStartup(); }

// Ends the script as well as recording the reason: Step returns at once from then on, so Decide is
// not asked again.
void ScriptedPlay::Fail(std::string why) {
    failure_ = std::move(why);
    finished_ = true;
}

void ScriptedPlay::BeginSwipes(std::vector<SlideDirection> moves) {
    moves_ = std::move(moves);
    nextMove_ = 0;
}

// Returns true when there is nothing more to swipe, because the level is decided or the list is
// used up, and false while the caller must wait, including right after a swipe was started.
bool ScriptedPlay::PlaySwipes() {
    if (watch_.Verdict() != LevelVerdict::Playing) return true;  // the rest is dropped
    if (!watch_.BoardTakesASwipe()) return false;
    // Tested only once the board takes a swipe again, so the last move is not reported as played
    // while the board is still busy with it. Callers read a verdict that is still Playing after
    // this as the list's final result.
    if (nextMove_ == moves_.size()) return true;
    const host::Screen& screen = host_.Input().GetScreen();
    const host::Vec2 centre(static_cast<float>(screen.Width()) * 0.5f, static_cast<float>(screen.Height()) * 0.5f);
    finger_.Swipe(centre, ScreenDirection(moves_[nextMove_++]), ScriptedSwipeLength(host_));
    return false;
}

void ScriptedPlay::Tap(host::Button& button) {
    const host::RectTransform* rect = button.GetComponent<host::RectTransform>();
    if (!rect) {
        Fail("the end panel's button has no RectTransform to tap");
        return;
    }
    finger_.Tap(rect->ScreenRect().Center());
}

// --- MoveScript ----------------------------------------------------------------------

MoveScript::MoveScript(host::Host& host, const LevelWatch& watch, std::vector<SlideDirection> moves)
    : ScriptedPlay(host, watch) {
    BeginSwipes(std::move(moves));
}

// Without a verdict the script ends as soon as the moves are used up; with one it waits for the
// end panel to be fully shown. That wait does not restart the patience clock, which runs on from
// the last swipe.
void MoveScript::Decide() {
    if (!started_) {
        if (watch_.LoadsCompleted() == 0) return;
        started_ = true;
    }
    if (!PlaySwipes()) return;
    if (watch_.Verdict() == LevelVerdict::Playing) {
        host_.Log().Info("MoveScript: every move is played; the level goes on");
        Finish();
        return;
    }
    if (!watch_.ShownEndPanelButton()) return;
    // Moves remain when the verdict came early, since PlaySwipes drops the rest of the list.
    if (SwipesLeft() > 0)
        host_.Log().Info(fmt::format("MoveScript: the level was decided with {} moves left", SwipesLeft()));
    host_.Log().Info(watch_.Verdict() == LevelVerdict::Won ? "MoveScript: the success panel is shown"
                                                              : "MoveScript: the fail panel is shown");
    Finish();
}

// --- Autoplay ------------------------------------------------------------------------

Autoplay::Autoplay(host::Host& host, const LevelWatch& watch) : ScriptedPlay(host, watch) {}

// Solutions are kept by level index, so a retry after a loss does not solve the board again. Each
// way of returning nullopt has called Fail first, so the caller only has to return.
std::optional<std::vector<SlideDirection>> Autoplay::SolveCurrentLevel() {
    const std::int32_t index = watch_.LevelIndex();
    if (const auto known = solutions_.find(index); known != solutions_.end()) return known->second;
    const auto* database =
        dynamic_cast<const LM::Databases::PrefabLevelDatabase*>(LM::LevelServiceLocator::Instance().ActiveDatabase());
    if (!database) {
        Fail("autoplay plays levels of a PrefabLevelDatabase only");
        return std::nullopt;
    }
    const auto& prefab = database->GetLevelWithIndex(index).Prefab();
    const std::vector<NumberCubes::PlacedBoard> boards =
        prefab ? NumberCubes::PlacedBoards(*prefab) : std::vector<NumberCubes::PlacedBoard>{};
    if (boards.size() != 1) {
        Fail(fmt::format("level {} holds {} boards; autoplay plays levels of exactly one", index, boards.size()));
        return std::nullopt;
    }
    const NumberCubes::SolveResult solved = NumberCubes::SolveBoard(boards[0].grid);
    if (!solved.Solved()) {
        Fail(fmt::format("level {} ({}): {}", index, prefab->AssetPath(), solved.Describe()));
        return std::nullopt;
    }
    host_.Log().Info(fmt::format("Autoplay: level {} ({}): {}", index, prefab->AssetPath(), solved.Describe()));
    return solutions_[index] = solved.swipes;
}

void Autoplay::Decide() {
    switch (phase_) {
        case Phase::WaitForLevel: {
            // Compares load counts rather than level indices: a reload of the same level after a
            // loss is a new load and is played again, while the load already played is not started
            // twice.
            if (watch_.LoadsCompleted() == playedLoad_ || !watch_.BoardTakesASwipe()) return;
            playedLoad_ = watch_.LoadsCompleted();
            auto moves = SolveCurrentLevel();
            if (!moves) return;
            BeginSwipes(std::move(*moves));
            phase_ = Phase::Playing;
            Progressed();
            // Goes on in the same call, so the first swipe starts as soon as the level is solved.
            [[fallthrough]];
        }
        case Phase::Playing:
            if (!PlaySwipes()) return;
            if (watch_.Verdict() == LevelVerdict::Playing) {
                Fail(fmt::format("the solution of level {} was played and the level is not won", watch_.LevelIndex()));
                return;
            }
            phase_ = Phase::WaitForPanel;
            Progressed();
            [[fallthrough]];
        case Phase::WaitForPanel: {
            host::Button* button = watch_.ShownEndPanelButton();
            if (!button) return;
            // Counts a loss once, as the tap below leaves this phase. The first two losses make
            // retries_ 1 and 2 and are retried; the third makes it 3 and fails. A win sets the
            // count back to 0.
            if (watch_.Verdict() == LevelVerdict::Lost && ++retries_ > 2) {
                Fail(fmt::format("level {} was lost three times", watch_.LevelIndex()));
                return;
            }
            if (watch_.Verdict() == LevelVerdict::Won) retries_ = 0;
            Tap(*button);
            phase_ = Phase::WaitForLevel;
            return;
        }
    }
}

}  // namespace app
