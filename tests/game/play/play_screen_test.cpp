// The play screen's own widgets on the shipped levels, through the host's
// pointer path: the restart button (and key R) reloads the level and leaves
// the stored progress alone, the stuck words once no win is left, the hint
// that wins every level when followed, the level line, the tutorial's order
// and the moment after the last level.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/levels/level_solver.h"
#include "game/panels/success_panel_view.h"
#include "game/states/end_game_states.h"
#include "game/view/board_camera.h"
#include "host/render/bounds.h"
#include "host/render/camera.h"
#include "host/ui/graphic.h"
#include "play_screen_fixture.h"

namespace {

using host::Vec2;
using NumberCubes::BoardAdvisor;
using NumberCubes::SlideDirection;
using testing_support::StoredProgress;

Vec2 ScreenDirection(SlideDirection direction) {
    return Vec2(static_cast<float>(NumberCubes::DirectionDx(direction)),
                static_cast<float>(NumberCubes::DirectionDy(direction)));
}
const Vec2 kLeft(-1, 0), kRight(1, 0), kUp(0, 1), kDown(0, -1);

class PlayScreen : public testing_support::PlayScreenTest {};

TEST_F(PlayScreen, RestartReloadsTheLevelAndLeavesTheStoredProgressAsItWas) {
    // Level 6 is next after a win of level 5.
    const StoredProgress before{5, 0, 5};
    StoreProgress(before);
    Start();
    ASSERT_EQ(Levels().CurrentLevelIndex(), 6);
    const host::Vec3 start = PlayerCube()->GetTransform().Position();
    const std::size_t operators = OperatorsLeft();
    const std::int32_t virtualIndex = Levels().VirtualCurrentLevelIndex();

    Swipe(kUp);  // eats the +1 above
    ASSERT_EQ(OperatorsLeft(), operators - 1);
    ASSERT_NE(Hud().RestartButton(), nullptr);
    Tap(*Hud().RestartButton());
    Settle();
    EXPECT_EQ(Levels().CurrentLevelIndex(), 6);
    EXPECT_EQ(Levels().VirtualCurrentLevelIndex(), virtualIndex) << "a reload is the same level";
    EXPECT_EQ(OperatorsLeft(), operators);
    EXPECT_EQ(PlayerCube()->GetTransform().Position(), start);
    EXPECT_EQ(Stored(), before);

    // Key R, in the middle of a slide: the reload follows the slide.
    testing_support::DragFinger(*host_, kUp, kFrame);
    ASSERT_TRUE(Presenter()->GetInvoker().Executing());
    const host::Ref<host::SceneObject> oldCube(PlayerCube());
    host_->Input().PressKey(host::Key::R);
    for (int i = 0; i < 600 && oldCube; ++i) host_->RunFrame(kFrame);
    EXPECT_FALSE(oldCube) << "the level was replaced";
    Settle();
    EXPECT_EQ(OperatorsLeft(), operators);
    EXPECT_EQ(PlayerCube()->GetTransform().Position(), start);
    EXPECT_EQ(Stored(), before);

    // What the file holds after the run, read by the next one.
    Stop();
    Start();
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(Levels().CurrentLevelIndex(), 6);
}

TEST_F(PlayScreen, AfterLeftUpRightLevelSixCanNoLongerBeWonAndTheScreenSaysSo) {
    StoreProgress({5, 0, 5});
    Start();
    ASSERT_EQ(Levels().CurrentLevelIndex(), 6);
    EXPECT_EQ(AwaitAdvice(), BoardAdvisor::Verdict::Winnable);
    EXPECT_FALSE(Hud().ShowsStuck());
    // The first swipe left already leaves no win (the +1 then never grows the
    // cube enough for the +2 below it); nothing is lost either.
    for (Vec2 swipe : {kLeft, kUp, kRight}) Swipe(swipe);
    EXPECT_EQ(AwaitAdvice(), BoardAdvisor::Verdict::Stuck);
    EXPECT_FALSE(Won());
    EXPECT_TRUE(Presenter()->IsActiveAndEnabled()) << "the level is not decided";
    host_->RunFrame(kFrame);
    EXPECT_TRUE(Hud().ShowsStuck());
    const host::TextLabel* words = host_->FindComponent<host::TextLabel>();
    bool shown = false;
    for (host::TextLabel* label : host_->FindComponents<host::TextLabel>())
        if (label->Text().find("No win is left from here") != std::string::npos) {
            shown = true;
            words = label;
        }
    ASSERT_TRUE(shown);
    EXPECT_NE(words->Text().find("RESTART"), std::string::npos) << words->Text();
    // The words stand just above the restart button they point to.
    const host::Rect button = Hud().RestartButton()->GetComponent<host::RectTransform>()->ScreenRect();
    const host::Rect text = words->GetComponent<host::RectTransform>()->ScreenRect();
    EXPECT_GE(text.min.y, button.max.y);
    EXPECT_LE(text.min.x, button.max.x);

    // The hint has nothing to show; a restart makes the level winnable again.
    Tap(*Hud().HintButton());
    EXPECT_FALSE(Hud().ShownHint());
    Tap(*Hud().RestartButton());
    Settle();
    EXPECT_EQ(AwaitAdvice(), BoardAdvisor::Verdict::Winnable);
    host_->RunFrame(kFrame);
    EXPECT_FALSE(Hud().ShowsStuck());
}

// Tapping the hint, then swiping the way the finger shows, and nothing else.
TEST_F(PlayScreen, PlayingOnlyTheHintsSwipesWinsEveryShippedLevel) {
    Start();
    const std::int32_t levels = 25;
    for (std::int32_t level = 0; level < levels; ++level) {
        SCOPED_TRACE("level index " + std::to_string(level));
        if (level > 0) LoadLevel(level);
        ASSERT_EQ(Levels().CurrentLevelIndex(), level);
        std::string played;
        for (int move = 0; move < 40 && !Won(); ++move) {
            Tap(*Hud().HintButton());
            for (int i = 0; i < 3000 && !Hud().ShownHint(); ++i) host_->RunFrame(kFrame);
            ASSERT_TRUE(Hud().ShownHint()) << "after " << played;
            const SlideDirection hint = *Hud().ShownHint();
            played += NumberCubes::DirectionLetter(hint);
            Swipe(ScreenDirection(hint));
            host_->RunFrame(kFrame);
        }
        EXPECT_TRUE(Won()) << played;
    }
}

TEST_F(PlayScreen, TheHintsFingerMovesFromThePlayersCubeAlongTheSwipe) {
    StoreProgress({5, 0, 5});
    Start();
    Tap(*Hud().HintButton());
    for (int i = 0; i < 600 && !Hud().ShownHint(); ++i) host_->RunFrame(kFrame);
    ASSERT_EQ(Hud().ShownHint(), SlideDirection::Up) << "level 6's shortest win starts UDRLRU";
    host::SceneObject* finger = nullptr;
    for (host::Image* image : host_->FindComponents<host::Image>())
        if (image->GetSceneObject().Name() == "HintFinger") finger = &image->GetSceneObject();
    ASSERT_NE(finger, nullptr);
    const host::Camera* camera = host::Camera::Main(*host_);
    ASSERT_NE(camera, nullptr);
    const Vec2 cube(camera->WorldToScreenPoint(PlayerCube()->GetTransform().Position()));
    std::vector<float> heights;
    for (int i = 0; i < 40; ++i) {
        host_->RunFrame(kFrame);
        ASSERT_TRUE(finger->ActiveInHierarchy());
        const Vec2 at = finger->GetComponent<host::RectTransform>()->ScreenRect().Center();
        EXPECT_NEAR(at.x, cube.x, 2.0f) << "an upward swipe keeps to the cube's column";
        heights.push_back(at.y - cube.y);
    }
    EXPECT_LT(heights.front(), heights[30]) << "it moves up";
    EXPECT_GE(heights.front(), -1.0f);
    // The next swipe puts the finger away.
    Swipe(kUp);
    EXPECT_FALSE(finger->ActiveInHierarchy());
    EXPECT_FALSE(Hud().ShownHint());
}

TEST_F(PlayScreen, TheLevelLineAgreesWithTheEndPanel) {
    // A fresh player: the tutorial is level 1.
    Start();
    host_->RunFrame(kFrame);
    auto texts = [this] {
        std::vector<std::string> shown;
        for (host::TextLabel* label : host_->FindComponents<host::TextLabel>()) shown.push_back(label->Text());
        return shown;
    };
    EXPECT_THAT(texts(), ::testing::Contains("LVL 1 \u00b7 Tutorial"));
    EXPECT_THAT(texts(), ::testing::Contains("1 of 25"));
    Stop();

    StoreProgress({5, 0, 5});
    Start();
    host_->RunFrame(kFrame);
    EXPECT_THAT(texts(), ::testing::Contains("LVL 7 \u00b7 Pecking order"));
    EXPECT_THAT(texts(), ::testing::Contains("7 of 25"));
    for (Vec2 swipe : {kUp, kDown, kRight, kLeft, kRight, kUp}) Swipe(swipe);
    ASSERT_TRUE(Won());
    const auto* panel = host_->FindComponent<NumberCubes::SuccessPanelView>(true);
    ASSERT_NE(panel, nullptr);
    for (int i = 0; i < 120; ++i) host_->RunFrame(kFrame);
    EXPECT_EQ(panel->LevelLabel()->Text(), "LVL 7");
}

TEST_F(PlayScreen, AfterTheLastLevelAMomentSaysEveryLevelIsWonThenTheShuffledRoundIsNamed) {
    StoreProgress({24, 1, 24});
    Start();
    EXPECT_TRUE(Levels().IsInRandomLevelMode());
    EXPECT_EQ(Levels().VirtualCurrentLevelIndex(), 25);
    EXPECT_TRUE(Hud().ShowsEnding());
    host::SceneObject* ending = nullptr;
    for (host::TextLabel* label : host_->FindComponents<host::TextLabel>(true))
        if (label->Text() == "EVERY LEVEL WON!") ending = label->GetSceneObject().Parent();
    ASSERT_NE(ending, nullptr);
    EXPECT_TRUE(ending->ActiveInHierarchy());
    bool named = false;
    for (host::TextLabel* label : host_->FindComponents<host::TextLabel>()) named = named || label->Text() == "SHUFFLED ROUND";
    EXPECT_TRUE(named);
    for (int i = 0; i < static_cast<int>(NumberCubes::PlayHud::kEndingSeconds / kFrame) + 2; ++i) host_->RunFrame(kFrame);
    EXPECT_FALSE(Hud().ShowsEnding());
    EXPECT_FALSE(ending->ActiveInHierarchy());

    // A restart of that level is no new ending.
    Tap(*Hud().RestartButton());
    Settle();
    EXPECT_FALSE(Hud().ShowsEnding());
    EXPECT_EQ(Stored(), (StoredProgress{24, 1, 24}));
}

// The board's box on the screen, as the camera shows it.
host::Rect BoardOnScreen(host::Host& host) {
    host::Bounds board;
    EXPECT_TRUE(NumberCubes::BoardCamera::TaggedBounds(host, "Wall", board));
    const host::Camera* camera = host::Camera::Main(host);
    host::Rect rect{Vec2(1e9f), Vec2(-1e9f)};
    for (int corner = 0; corner < 8; ++corner) {
        const host::Vec3 p(corner & 1 ? board.Max().x : board.Min().x, corner & 2 ? board.Max().y : board.Min().y,
                           corner & 4 ? board.Max().z : board.Min().z);
        const Vec2 at(camera->WorldToScreenPoint(p));
        rect.min = glm::min(rect.min, at);
        rect.max = glm::max(rect.max, at);
    }
    return rect;
}
bool Overlap(const host::Rect& a, const host::Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// Portrait and landscape, phone and desktop densities, small windows: the
// buttons are a thumb's size, and they and the texts stay inside the window
// and off the board, on the widest board and the tallest.
TEST_F(PlayScreen, ButtonsAndTextsStayInsideTheWindowAndOffTheBoard) {
    struct Case {
        testing_support::ScreenSettings screen;
        std::int32_t level;
    };
    const Case cases[] = {{{720, 1280, 320}, 24}, {{1280, 720, 320}, 24}, {{540, 960, 0}, 20},
                          {{960, 540, 0}, 20},    {{360, 640, 0}, 24},    {{640, 360, 0}, 24},
                          {{480, 800, 240}, 16},  {{800, 480, 240}, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.width) + "x" + std::to_string(c.screen.height) + " at " +
                     std::to_string(c.screen.dpi) + " dpi, level index " + std::to_string(c.level));
        Start(c.screen);
        LoadLevel(c.level);
        Tap(*Hud().HintButton());  // the finger may cover the board; nothing else may
        host_->RunFrame(kFrame);
        const host::Rect window{Vec2(0.0f), Vec2(static_cast<float>(c.screen.width), static_cast<float>(c.screen.height))};
        const host::Rect board = BoardOnScreen(*host_);
        EXPECT_TRUE(window.Contains(board.min) && window.Contains(board.max)) << "the board is in view";
        const float dpi = c.screen.dpi > 0.0f ? c.screen.dpi : 160.0f;
        for (const host::Button* button : {Hud().RestartButton(), Hud().HintButton()}) {
            const host::Rect rect = button->GetComponent<host::RectTransform>()->ScreenRect();
            EXPECT_GE(rect.Size().y, 9.0f / 25.4f * dpi - 0.5f) << button->GetSceneObject().Name();
            EXPECT_GE(rect.Size().x, 9.0f / 25.4f * dpi - 0.5f) << button->GetSceneObject().Name();
        }
        for (host::RectTransform* rect : Hud().GetSceneObject().GetComponentsInChildren<host::RectTransform>(true)) {
            const std::string name = rect->GetSceneObject().Name();
            if (name == "HintFinger" || name == "Arrow" || name == "Ending" || rect->GetSceneObject().Parent()->Name() == "Ending")
                continue;
            const host::Rect r = rect->ScreenRect();
            EXPECT_TRUE(window.Contains(r.min) && window.Contains(r.max)) << name << " " << r.min.x << "," << r.min.y << " " << r.max.x << "," << r.max.y;
            EXPECT_FALSE(Overlap(r, board)) << name;
        }
        Stop();
    }
}

// The tutorial declares its win when its second watched cube goes: the board
// lets the player reach it only through the first.
TEST_F(PlayScreen, TheTutorialsCubesCanOnlyBeEatenInOrder) {
    Start();
    ASSERT_EQ(Levels().CurrentLevelIndex(), 0);
    auto second = [this]() -> host::SceneObject* {
        for (host::SceneObject* cube : host_->FindAllWithTag("NumberOperator"))
            if (cube->Name().find("(3,2)") != std::string::npos) return cube;
        return nullptr;
    };
    ASSERT_NE(second(), nullptr);
    // Every way round the first cube: up, then right, left, down, up again...
    for (Vec2 swipe : {kUp, kRight, kLeft, kUp, kRight, kDown, kLeft, kUp, kRight}) {
        Swipe(swipe);
        if (OperatorsLeft() < 2) break;
        EXPECT_NE(second(), nullptr);
        EXPECT_FALSE(Won());
    }
    Tap(*Hud().RestartButton());
    Settle();
    Swipe(kRight);
    EXPECT_EQ(OperatorsLeft(), 1u) << "the first watched cube is eaten";
    EXPECT_FALSE(Won());
    Swipe(kUp);
    EXPECT_TRUE(Won());
}

}  // namespace
