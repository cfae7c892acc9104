/*
 * Checks animation from single curves up to a controller playing on a small hierarchy of objects.
 * The fixture's tests start a state with Play, advance the clock with host frames or a direct
 * Update, and then read the opacity, position, scale or colour that the pose wrote to the objects.
 * State changes come from exit times and triggers, and states are identified by the hash of their
 * name. The remaining tests need no host: they check the hash, the curve's interpolation and the
 * controller's validation. Times are mostly binary fractions such as 0.125, so that the sums of
 * frame steps stay exact.
 */
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "support/quiet_host.h"
#include "host/animation/animator.h"
#include "host/host.h"
#include "host/ui/canvas.h"
#include "host/ui/graphic.h"

namespace {

using host::AnimatedProperty;
using host::AnimationCurve;
using host::Animator;
using host::AnimatorController;

// A menu-like controller: Hidden (default) -> Entry (0.5 s, fades the menu
// in and raises its panel) -> Shown (looping) -> on "Close", Outro (0.25 s).
std::unique_ptr<AnimatorController> MenuController() {
    auto controller = std::make_unique<AnimatorController>();
    controller->SetName("Menu");
    controller->AddTrigger("Close");
    host::AnimatorLayer& layer = controller->AddLayer("Base");
    layer.AddState("Hidden", 0.0f);
    host::AnimatorState& entry = layer.AddState("Entry", 0.5f);
    // An empty path means the object that holds the animator itself; other paths lead down from it
    // by name. Keys are pairs of time in seconds and value, so the last key here sits at the
    // state's full length of 0.5 s.
    entry.curves.push_back({"", AnimatedProperty::Opacity, AnimationCurve({{0, 0}, {0.5f, 1}})});
    entry.curves.push_back({"Panel", AnimatedProperty::LocalPositionY, AnimationCurve({{0, -100}, {0.5f, 0}})});
    host::AnimatorState& shown = layer.AddState("Shown", 1.0f, true);
    // Starts and ends at 1, so the scale does not jump when the loop wraps.
    shown.curves.push_back({"Panel/Title", AnimatedProperty::LocalScaleX, AnimationCurve({{0, 1}, {0.5f, 2}, {1, 1}})});
    host::AnimatorState& outro = layer.AddState("Outro", 0.25f);
    outro.curves.push_back({"", AnimatedProperty::Opacity, AnimationCurve({{0, 1}, {0.25f, 0}})});
    outro.curves.push_back({"Panel/Title", AnimatedProperty::ColorR, AnimationCurve({{0, 1}, {0.25f, 0}})});
    const auto hash = &AnimatorController::StringToHash;
    // Without a trigger the exit time decides: 1.0 stands for one full length of Entry, 0.5 s. The
    // next transition is the reverse, with a trigger and no exit time, so it can leave Shown at
    // any point of its loop.
    layer.transitions.push_back({hash("Entry"), hash("Shown"), std::nullopt, 1.0f});
    layer.transitions.push_back({hash("Shown"), hash("Outro"), hash("Close"), std::nullopt});
    controller->Validate();
    return controller;
}

// Builds the objects the controller's paths expect: Menu with the opacity and the animator, Panel
// below it, and Title with the label below that. Renaming one here breaks the curves that look for
// it. The raw pointers refer to objects the host owns.
class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() : host_(Quiet()), controller_(MenuController()) {
        menu_ = &host_.CreateObject("Menu");
        group_ = &menu_->AddComponent<host::CanvasGroup>();
        panel_ = &host_.CreateObject("Panel", menu_);
        title_ = &host_.CreateObject("Title", panel_);
        label_ = &title_->AddComponent<host::TextLabel>("Title");
        animator_ = &menu_->AddComponent<Animator>(controller_.get());
    }
    static host::HostOptions Quiet() { return testing_support::QuietOptions(); }
    static std::int32_t Hash(const char* name) { return Animator::StringToHash(name); }
    std::int32_t Current() const { return animator_->CurrentStateInfo(0).hash; }

    host::Host host_;
    std::unique_ptr<AnimatorController> controller_;
    host::SceneObject* menu_;
    host::CanvasGroup* group_;
    host::SceneObject* panel_;
    host::SceneObject* title_;
    host::TextLabel* label_;
    Animator* animator_;
};

TEST_F(AnimatorTest, AStatesLengthIsReadableRightAfterPlayingItWithAnAdvanceOfZero) {
    EXPECT_EQ(Current(), Hash("Hidden"));
    ASSERT_TRUE(animator_->HasState(0, Hash("Entry")));
    animator_->Play(Hash("Entry"), 0);
    // An advance of zero makes the state current and writes its pose at time 0 without moving the
    // clock.
    animator_->Update(0.0f);
    EXPECT_EQ(Current(), Hash("Entry"));
    EXPECT_FLOAT_EQ(animator_->CurrentStateLength(0), 0.5f);
    // The advance of 0 applied the first pose.
    EXPECT_FLOAT_EQ(group_->Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(panel_->GetTransform().LocalPosition().y, -100.0f);
}

TEST_F(AnimatorTest, FramesAdvanceThePoseAndTransitionsFollowExitTimesAndTriggers) {
    animator_->Play("Entry", 0);
    // Halfway through Entry's 0.5 s: the opacity is halfway from 0 to 1 and the panel halfway from
    // -100 to 0.
    host_.RunFrame(0.25f);
    EXPECT_FLOAT_EQ(group_->Alpha(), 0.5f);
    EXPECT_FLOAT_EQ(panel_->GetTransform().LocalPosition().y, -50.0f);
    host_.RunFrame(0.25f);  // the entry's end: on to Shown, whose clock starts at 0
    EXPECT_EQ(Current(), Hash("Shown"));
    EXPECT_FLOAT_EQ(title_->GetTransform().LocalScale().x, 1.0f);
    host_.RunFrames(5, 0.25f);  // 1.25 s into a 1 s loop
    // 1.25 s wraps to 0.25 s, halfway between the keys 1 at 0 s and 2 at 0.5 s, hence 1.5.
    EXPECT_FLOAT_EQ(title_->GetTransform().LocalScale().x, 1.5f);
    EXPECT_EQ(Current(), Hash("Shown"));

    animator_->SetTrigger("Close");
    EXPECT_TRUE(animator_->IsTriggerSet(Hash("Close")));
    host_.RunFrame(0.125f);
    EXPECT_EQ(Current(), Hash("Outro"));
    EXPECT_FALSE(animator_->IsTriggerSet(Hash("Close")));  // consumed
    host_.RunFrame(0.125f);
    host_.RunFrame(1.0f);  // a state that does not loop holds its last pose
    EXPECT_FLOAT_EQ(group_->Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(label_->GetColor().r, 0.0f);
    EXPECT_EQ(Current(), Hash("Outro"));
}

// The animated objects are found by their paths while the pose plays: one
// renamed, re-parented, destroyed or made anew is met where the path now leads.
TEST_F(AnimatorTest, APlayingStateFollowsItsPathsAsTheHierarchyChanges) {
    animator_->Play("Shown", 0);
    host_.RunFrame(0.25f);
    EXPECT_FLOAT_EQ(title_->GetTransform().LocalScale().x, 1.5f);

    title_->SetName("Heading");  // the path no longer leads to it
    host::SceneObject& other = host_.CreateObject("Title", panel_);
    // At 0.5 s the curve peaks at 2. The new Title gets that value, while the renamed object keeps
    // the 1.5 from the frame before.
    host_.RunFrame(0.25f);
    EXPECT_FLOAT_EQ(title_->GetTransform().LocalScale().x, 1.5f);
    EXPECT_FLOAT_EQ(other.GetTransform().LocalScale().x, 2.0f);

    host_.Destroy(other);
    // The destroyed object goes at the end of this frame. Only after that does the first object
    // take the name back, so two children called Title do not compete for the path.
    host_.RunFrame(0.125f);
    title_->SetName("Title");
    host_.RunFrame(0.25f);  // 0.875 s into the loop
    // Between 2 at 0.5 s and 1 at 1 s: 2 - 0.375 / 0.5 = 1.25.
    EXPECT_FLOAT_EQ(title_->GetTransform().LocalScale().x, 1.25f);

    title_->GetTransform().SetParent(&menu_->GetTransform());  // Menu/Title: not Panel/Title
    host_.RunFrame(0.0625f);
    EXPECT_FLOAT_EQ(title_->GetTransform().LocalScale().x, 1.25f);  // left as it was
    title_->GetTransform().SetParent(&panel_->GetTransform());
    host_.RunFrame(0.0625f);  // the loop's start again
    EXPECT_FLOAT_EQ(title_->GetTransform().LocalScale().x, 1.0f);
}

// An opacity or a colour goes to the component the object holds now: one
// added, destroyed or replaced while the pose plays (or holds) is met.
TEST_F(AnimatorTest, APlayingStateFollowsTheComponentsItsCurvesWrite) {
    animator_->Play("Outro", 0);
    host_.RunFrame(0.125f);
    EXPECT_FLOAT_EQ(group_->Alpha(), 0.5f);
    EXPECT_FLOAT_EQ(label_->GetColor().r, 0.5f);

    host_.Destroy(*group_);
    host_.Destroy(*label_);
    host_.RunFrame(0.0625f);  // gone at the frame's end
    host::CanvasGroup& group = menu_->AddComponent<host::CanvasGroup>();
    host::TextLabel& label = title_->AddComponent<host::TextLabel>("Title");
    // A frame of length 0 writes the pose to the new components with the clock still at 0.1875 s
    // of 0.25 s, where a quarter of the fade is left.
    host_.RunFrame(0.0f);
    EXPECT_FLOAT_EQ(group.Alpha(), 0.25f);
    EXPECT_FLOAT_EQ(label.GetColor().r, 0.25f);

    host_.RunFrame(1.0f);  // past the end: the last pose holds
    EXPECT_FLOAT_EQ(group.Alpha(), 0.0f);
    // Overwrites the held value from outside, so that the check below can tell a pose written
    // again from one merely left in place.
    group.SetAlpha(1.0f);
    host_.Destroy(label);
    host_.RunFrame(0.0f);
    EXPECT_FLOAT_EQ(group.Alpha(), 0.0f) << "a held pose is written again each frame";
}

TEST_F(AnimatorTest, UnknownStatesLayersAndTriggersWarnAndChangeNothing) {
    auto capture = host_.Log().StartCapture();
    EXPECT_FALSE(animator_->HasState(0, Hash("Missing")));
    EXPECT_FALSE(animator_->HasState(3, Hash("Entry")));
    animator_->Play(Hash("Missing"), 0);
    animator_->Play(Hash("Entry"), 3);
    animator_->SetTrigger("Missing");
    // The three are the two Play calls and the SetTrigger. Asking HasState about something unknown
    // is an ordinary question and logs no warning.
    EXPECT_EQ(capture->Count(host::LogLevel::Warning), 3u);
    EXPECT_EQ(Current(), Hash("Hidden"));
    EXPECT_EQ(animator_->CurrentStateInfo(3).length, 0.0f);
    // Layer -1 finds the state on any layer.
    animator_->Play(Hash("Outro"));
    EXPECT_EQ(Current(), Hash("Outro"));
    // Without a controller nothing plays.
    animator_->SetController(nullptr);
    EXPECT_FALSE(animator_->HasState(0, Hash("Entry")));
    EXPECT_EQ(animator_->CurrentStateLength(0), 0.0f);
    animator_->Update(1.0f);
}

TEST(AnimatorHashTest, NamesHashWithFnv1a32) {
    EXPECT_EQ(AnimatorController::StringToHash(""), -2128831035);  // 0x811C9DC5
    EXPECT_EQ(AnimatorController::StringToHash("a"), -468965076);  // 0xE40C292C
    // The hash is kept as a signed 32-bit number, so one with its top bit set reads as negative.
    // Both classes have to agree on it, as a state added through one is looked up through the
    // other.
    EXPECT_EQ(Animator::StringToHash("foobar"), static_cast<std::int32_t>(0xBF9CF968u));
}

TEST(AnimationCurveTest, HoldsTheEndsAndInterpolatesBetweenKeys) {
    const AnimationCurve curve({{1.0f, 30.0f}, {0.0f, 10.0f}, {2.0f, 30.0f}});  // sorted on construction
    const struct {
        float time;
        float value;
    } cases[] = {{-1.0f, 10.0f}, {0.0f, 10.0f}, {0.5f, 20.0f}, {1.5f, 30.0f}, {2.0f, 30.0f}, {9.0f, 30.0f},
                 {std::numeric_limits<float>::quiet_NaN(), 10.0f}};
    // Times outside the keys take the nearest end's value, and 0.5 lies halfway from 10 to 20's
    // far key of 30, giving 20. NaN compares false with everything, yet still has to give the
    // first key's value.
    for (const auto& c : cases) EXPECT_FLOAT_EQ(curve.Evaluate(c.time), c.value) << "at " << c.time;
    EXPECT_EQ(AnimationCurve().Evaluate(1.0f), 0.0f);
}

TEST(AnimatorControllerTest, ValidationNamesTheFault) {
    AnimatorController c;
    c.SetName("Broken");
    host::AnimatorLayer& layer = c.AddLayer("Base");
    layer.AddState("A", 1.0f);
    layer.transitions.push_back({std::nullopt, AnimatorController::StringToHash("Nowhere"), std::nullopt, std::nullopt});
    try {
        c.Validate();
        FAIL() << "expected a HostError";
    } catch (const host::HostError& e) {
        EXPECT_NE(std::string(e.what()).find("'Broken'"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("unknown state"), std::string::npos) << e.what();
    }
    // Removes the first fault, so that the second Validate can fail for nothing but the repeated
    // state.
    layer.transitions.clear();
    layer.AddState("A", 2.0f);
    EXPECT_THROW(c.Validate(), host::HostError);  // two states with one hash
    EXPECT_EQ(host::ParseAnimatedProperty("localScale.y"), AnimatedProperty::LocalScaleY);
    EXPECT_EQ(host::AnimatedPropertyName(AnimatedProperty::ColorA), "color.a");
    EXPECT_FALSE(host::ParseAnimatedProperty("scale"));
}

}  // namespace
