// SwipeInputHandler fed by the host's pointer events on a swipe surface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/input/runner_controller.h"
#include "support/game_board.h"

namespace {

using host::Vec2;
using testing_support::BoardSettings;
using testing_support::GameBoard;

// One swipe as a listener heard it. Listeners can share a journal, so the name records who was
// called and in which order; the defaulted comparison lets whole journals be checked at once.
struct Heard {
    std::string listener;
    Vec2 direction;
    bool operator==(const Heard&) const = default;
};

class RecordingListener final : public NumberCubes::ISwipeInputListener {
public:
    // Keeps only a pointer to the journal, which must outlive the listener.
    RecordingListener(std::vector<Heard>& journal, std::string name) : journal_(&journal), name_(std::move(name)) {}
    void OnSwipe(Vec2 direction) override { journal_->push_back({name_, direction}); }

private:
    std::vector<Heard>* journal_;
    std::string name_;
};

// Threshold 0.25 in at 400 dpi: a swipe needs more than 100 px.
class SwipeInputHandlerTest : public ::testing::Test {
protected:
    SwipeInputHandlerTest() : handler(board.AddSwipeHandler()) { handler.AddListener(&listener); }

    // Each helper runs a frame after its pointer event, so a press, a drag and a release are
    // handled in separate frames. Offsets are pixels from the screen centre.
    void Press(Vec2 offset, int pointer = 0) {
        board.Press(centre + offset, pointer);
        board.RunFrame();
    }
    void Drag(Vec2 offset, int pointer = 0) {
        board.MoveTo(centre + offset, pointer);
        board.RunFrame();
    }
    void Lift(int pointer = 0) {
        board.Release(centre, pointer);
        board.RunFrame();
    }
    std::vector<Vec2> Directions() const {
        std::vector<Vec2> out;
        for (const Heard& h : heard) out.push_back(h.direction);
        return out;
    }

    // The order of declaration matters: the handler comes from the board, and the listener takes
    // the address of the journal.
    GameBoard board;
    NumberCubes::SwipeInputHandler& handler;
    std::vector<Heard> heard;
    RecordingListener listener{heard, "A"};
    const Vec2 centre = board.ScreenCentre();
};

TEST_F(SwipeInputHandlerTest, ThresholdIsMeasuredFromThePress) {
    Press({0, 0});
    // 90 px is 0.225 in, short of the threshold. The next drag adds only 11 px, so it swipes only
    // if the distance is counted from the press: 101 px is 0.2525 in.
    Drag({90, 0});
    EXPECT_TRUE(heard.empty());
    Drag({101, 0});
    EXPECT_EQ(Directions(), std::vector<Vec2>{Vec2(1, 0)});

    Lift();
    Press({0, 0});
    Drag({120, -30});  // 0.3 in right, 0.075 in down
    EXPECT_EQ(Directions(), (std::vector<Vec2>{Vec2(1, 0), Vec2(1, 0)}));
}

TEST_F(SwipeInputHandlerTest, TieGoesToTheVerticalAxis) {
    Press({0, 0});
    Drag({-150, 150});
    EXPECT_EQ(Directions(), std::vector<Vec2>{Vec2(0, 1)});
}

TEST_F(SwipeInputHandlerTest, OneSwipePerTouch) {
    Press({0, 0});
    Drag({0, -120});
    // Far past the threshold on the other axis, yet the touch has already given its swipe; only a
    // lift and a new press allow another.
    Drag({300, -120});
    Drag({-300, 400});
    EXPECT_EQ(Directions(), std::vector<Vec2>{Vec2(0, -1)});
    Lift();
    Press({0, 0});
    Drag({-120, 0});
    EXPECT_EQ(Directions(), (std::vector<Vec2>{Vec2(0, -1), Vec2(-1, 0)}));
}

TEST_F(SwipeInputHandlerTest, SecondFingerIsIgnoredUntilTheFirstLifts) {
    Press({0, 0}, 1);
    Press({0, 0}, 2);
    // 200 px would be a swipe from the finger that owns the touch, but finger 1 pressed first.
    Drag({200, 0}, 2);
    Lift(2);  // the second finger's release does not end the touch
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(handler.Input());
    Drag({0, 200}, 1);
    EXPECT_EQ(Directions(), std::vector<Vec2>{Vec2(0, 1)});
    Lift(1);
    EXPECT_FALSE(handler.Input());
    Press({0, 0}, 2);
    Drag({200, 0}, 2);
    EXPECT_EQ(Directions(), (std::vector<Vec2>{Vec2(0, 1), Vec2(1, 0)}));
}

TEST_F(SwipeInputHandlerTest, DisablingEndsTheTouch) {
    Press({0, 0});
    Drag({0, 120});
    handler.SetEnabled(false);
    // The touch ends with the disabling itself, before the finger is released.
    EXPECT_FALSE(handler.Input());
    Lift();  // the finger's real release finds nothing to end
    handler.SetEnabled(true);
    Press({0, 0});
    Drag({0, -120});
    EXPECT_EQ(Directions(), (std::vector<Vec2>{Vec2(0, 1), Vec2(0, -1)}));
}

TEST_F(SwipeInputHandlerTest, ListenersHearFromTheLastAddedToTheFirst) {
    RecordingListener b(heard, "B");
    handler.AddListener(&b);
    handler.AddListener(&listener);  // added twice: heard twice
    Press({0, 0});
    Drag({120, 0});
    EXPECT_EQ(heard, (std::vector<Heard>{{"A", {1, 0}}, {"B", {1, 0}}, {"A", {1, 0}}}));

    heard.clear();
    // The list A, B, A becomes B, A, heard backwards as A, B. Removing the last occurrence instead
    // would give B, A.
    handler.RemoveListener(&listener);  // the first occurrence
    Lift();
    Press({0, 0});
    Drag({120, 0});
    EXPECT_EQ(heard, (std::vector<Heard>{{"A", {1, 0}}, {"B", {1, 0}}}));
}

TEST(SwipeDensityTest, UnknownDensityFallsBackWithOneWarning) {
    GameBoard board(BoardSettings{0.25f, 400.0f, 1.0f / 60.0f});
    board.Host().Input().GetScreen().SetDpi(0.0f);
    NumberCubes::SwipeInputHandler& handler = board.AddSwipeHandler();
    std::vector<Heard> heard;
    RecordingListener listener(heard, "A");
    handler.AddListener(&listener);
    auto capture = board.Host().Log().StartCapture();

    const Vec2 centre = board.ScreenCentre();
    board.Press(centre);
    // At the assumed 160 dpi the threshold of 0.25 in is 40 px, so 39 and 41 px fall on either
    // side of it. At 400 dpi neither would swipe.
    board.MoveTo(centre + Vec2(39, 0));  // 160 dpi: 0.244 in
    board.RunFrame();
    EXPECT_TRUE(heard.empty());
    board.MoveTo(centre + Vec2(41, 0));  // 0.256 in
    board.RunFrame();
    EXPECT_EQ(heard.size(), 1u);
    // The full list is compared after two drags, so a warning repeated for each drag would fail
    // here.
    EXPECT_EQ(capture->Texts(host::LogLevel::Warning),
              std::vector<std::string>{
                  "SwipeInputHandler: the screen reports no usable density (0 dpi); assuming 160 dpi"});
}

}  // namespace
