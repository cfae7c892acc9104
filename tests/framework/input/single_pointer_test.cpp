// The single-pointer handler base and the drag handler, pressed through the
// host's input routing on a full-screen widget.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "framework/input/single_pointer_runner_input_handler.h"
#include "host/host.h"
#include "host/ui/canvas.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "support/quiet_host.h"

namespace {

using host::PointerEventData;
using host::Vec2;
using Lumfield::Ostrel::Common::Input::ISinglePointerRunnerInputListener;
using Lumfield::Ostrel::Common::Input::SinglePointerInputHandler;
using Lumfield::Ostrel::Common::Input::SinglePointerRunnerInputHandler;
using Journal = std::vector<std::string>;

// Gives one journal line per event, such as "drag 7 at 120,100 from 100,100": pointer id, current
// position, then the position of the press.
std::string Describe(const char* what, const PointerEventData& e) {
    return fmt::format("{} {} at {},{} from {},{}", what, e.pointerId, e.position.x, e.position.y, e.pressPosition.x,
                       e.pressPosition.y);
}

// Turns the protected callbacks of the base class into journal lines, so the tests can compare the
// whole sequence of calls.
class RecordingHandler final : public SinglePointerInputHandler {
public:
    explicit RecordingHandler(Journal& journal) : journal_(&journal) {}

protected:
    void OnSinglePointerDown(const PointerEventData& e) override { journal_->push_back(Describe("down", e)); }
    void OnSinglePointerDrag(const PointerEventData& e) override { journal_->push_back(Describe("drag", e)); }
    void OnSinglePointerUp(const PointerEventData& e) override {
        // The handler already counts as released.
        journal_->push_back(Describe(Input() ? "up (still held!)" : "up", e));
    }

private:
    Journal* journal_;
};

// A host with a full-screen surface that takes touches.
class SurfaceTest : public ::testing::Test {
protected:
    SurfaceTest() : h(testing_support::QuietOptions()) {
        // A round density makes the inch values easy to check: 50 pixels are 0.5 inches.
        h.Input().GetScreen().SetDpi(100.0f);
        host::SceneObject& canvas = h.CreateObject("canvas");
        canvas.AddComponent<host::Canvas>();
        canvas.AddComponent<host::TouchRaycaster>();
        surface = &h.CreateObject("surface", &canvas);
        surface->AddComponent<host::RectTransform>().Stretch();
        surface->AddComponent<host::Image>();
    }
    // The tests feed pointer events first and run a frame before they check the effects.
    void Frame() { h.RunFrame(1.0f / 60.0f); }

    host::Host h;
    host::SceneObject* surface = nullptr;
};

// Pointer 7 is pressed first and is followed until its own release. Pointer 8 leaves no trace in
// the journal: not its press, its move, nor its release, which must not end the touch of 7.
TEST_F(SurfaceTest, FollowsTheFirstPointerOnly) {
    Journal journal;
    RecordingHandler& handler = surface->AddComponent<RecordingHandler>(journal);
    h.Input().PressPointer(7, {100, 100});
    h.Input().PressPointer(8, {300, 300});
    h.Input().MovePointer(8, {310, 300});
    h.Input().MovePointer(7, {120, 100});
    Frame();
    EXPECT_TRUE(handler.Input());
    h.Input().ReleasePointer(8, {310, 300});
    h.Input().MovePointer(7, {130, 90});
    h.Input().ReleasePointer(7, {140, 90});
    Frame();
    EXPECT_FALSE(handler.Input());
    EXPECT_EQ(journal, (Journal{"down 7 at 100,100 from 100,100", "drag 7 at 120,100 from 100,100",
                                "drag 7 at 130,90 from 100,100", "up 7 at 140,90 from 100,100"}));
}

// Disabling sends the up call at once. It keeps the pointer id 3, but both positions are 0,0
// because no real event stands behind it. The real release that follows finds nothing held and
// adds no second line.
TEST_F(SurfaceTest, DisablingWhileHeldReleasesWithAnEmptyRecord) {
    Journal journal;
    RecordingHandler& handler = surface->AddComponent<RecordingHandler>(journal);
    h.Input().PressPointer(3, {50, 60});
    Frame();
    handler.SetEnabled(false);
    EXPECT_FALSE(handler.Input());
    h.Input().ReleasePointer(3, {50, 60});
    Frame();
    handler.SetEnabled(true);
    handler.SetEnabled(false);  // nothing held: nothing to release
    EXPECT_EQ(journal, (Journal{"down 3 at 50,60 from 50,60", "up 3 at 0,0 from 0,0"}));
    // The value for "no pointer" lies at the far end of the range, so ordinary ids, including 0,
    // stay usable.
    EXPECT_EQ(SinglePointerInputHandler::NullPointerID, INT32_MIN);
}

// Puts its name before each line, which makes the order between several listeners visible.
class RecordingRunnerListener final : public ISinglePointerRunnerInputListener {
public:
    RecordingRunnerListener(Journal& journal, std::string name) : journal_(&journal), name_(std::move(name)) {}
    void OnInputStart() override { journal_->push_back(name_ + " start"); }
    void OnDrag(Vec2 drag) override { journal_->push_back(fmt::format("{} drag {},{}", name_, drag.x, drag.y)); }
    void OnInputEnd() override { journal_->push_back(name_ + " end"); }

private:
    Journal* journal_;
    std::string name_;
};

TEST_F(SurfaceTest, RunnerHandlerReportsTheDragInInchesFromThePress) {
    Journal journal;
    auto& handler = surface->AddComponent<SinglePointerRunnerInputHandler>();
    RecordingRunnerListener a(journal, "A"), b(journal, "B");
    handler.AddListener(&a);
    handler.AddListener(nullptr);  // empty entries are skipped
    handler.AddListener(&b);

    h.Input().PressPointer(0, {200, 200});
    Frame();
    // From 200,200 to 250,150 is 50,-50 pixels, which at 100 dots per inch gives 0.5,-0.5.
    h.Input().MovePointer(0, {250, 150});
    Frame();
    // The release carries a last drag, measured from the press and not from the previous move:
    // 200,20 pixels give 2,0.2. Each listener gets this drag and its end together before the next
    // listener is told, B first because it was added last.
    h.Input().ReleasePointer(0, {400, 220});
    Frame();
    EXPECT_EQ(journal, (Journal{"B start", "A start", "B drag 0.5,-0.5", "A drag 0.5,-0.5", "B drag 2,0.2", "B end",
                                "A drag 2,0.2", "A end"}));
}

TEST_F(SurfaceTest, RunnerListenersJoiningOrLeavingMidTouchAreToldOfItsStartOrEnd) {
    Journal journal;
    auto& handler = surface->AddComponent<SinglePointerRunnerInputHandler>();
    RecordingRunnerListener a(journal, "A"), b(journal, "B");
    handler.AddListener(&a);
    handler.AddListener(&b);  // idle: no start
    handler.RemoveListener(&b);
    h.Input().PressPointer(0, {200, 200});
    Frame();
    // A touch is in progress, so B gets its start at once, and A gets its end as it is removed.
    // Each start is thus paired with an end.
    handler.AddListener(&b);
    handler.RemoveListener(&a);
    // A marker that separates calls made on joining and leaving from those made by disabling.
    journal.push_back("--");
    handler.SetEnabled(false);  // ends the touch with an empty record: no drag
    // With both positions of the empty record at zero, the drag reported before the end is 0,0,
    // although the press was at 200,200.
    EXPECT_EQ(journal, (Journal{"A start", "B start", "A end", "--", "B drag 0,0", "B end"}));
}

}  // namespace
