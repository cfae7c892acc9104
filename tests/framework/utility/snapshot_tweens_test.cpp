/*
 * Runs snapshot tweens frame by frame on a scene object and checks where it stands at chosen
 * moments. A builder takes a target, a snapshot and a config that several builders may share, and
 * Build turns the enabled channels into one sequence. The two-way tweener moves an object between
 * two such snapshots, and its tests centre on what happens to the running sequence and its
 * callback when another transition or an outside kill interrupts it. The last tests apply delay,
 * easing, custom curves and speed to a plain float tween. Time advances only through the frame
 * helper, so each expected value follows from the number of frames run.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../framework_fixture.h"
#include "framework/utility/base_tween_settings.h"
#include "framework/utility/snapshot_extensions.h"
#include "framework/utility/snapshot_tween_builder.h"
#include "framework/utility/two_way_tweener.h"
#include "host/assets/template.h"
#include "support/temp_dir.h"

namespace {

using namespace Lumfield::Ostrel::Common::Snapshotting;
using Lumfield::Ostrel::Common::Utility::BaseTweenSettings;
using Lumfield::Ostrel::Common::Utility::TwoWayTweener;
using framework_testing::FrameworkTest;

constexpr float kFrame = 0.125f;  // exact in binary, so tween times are exact

// A snapshot that differs from the neutral pose in position alone, so tests can read progress from
// one coordinate.
Snapshot At(float x, float y = 0.0f, float z = 0.0f) { return Snapshot({x, y, z}, host::IdentityRotation(), {1, 1, 1}); }

class SnapshotTweenTest : public FrameworkTest {
protected:
    // Eight frames make one second, so four are half of a one-second tween.
    void Frames(int count) { Host().RunFrames(count, kFrame); }
    host::Transform& Cube() { return cube_.GetTransform(); }

    host::SceneObject& cube_ = Host().CreateObject("Cube");
};

TEST_F(SnapshotTweenTest, BuildRunsTheEnabledChannelsTogether) {
    host::SceneObject& parent = Host().CreateObject("Parent");
    parent.GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f});
    Cube().SetParent(&parent.GetTransform(), false);
    const Snapshot pose({4.0f, 2.0f, 0.0f}, host::Quat(host::EulerDegrees({0, 0, 90})), {3.0f, 3.0f, 3.0f});

    // World spaces for position and rotation; the scale channel stays local.
    host::Sequence sequence = SnapshotExtensions::DOOrient(Cube(), pose, 1.0f).SetAllSpace(CoordinateSpace::World).Build();
    // A built sequence is registered for its target at once, before any frame has run.
    EXPECT_TRUE(Host().Tweens().IsTweening(Cube()));
    Frames(4);  // half-way, linear
    EXPECT_NEAR(glm::distance(Cube().Position(), host::Vec3(2.0f, 1.0f, 0.0f)), 0.0f, 1e-5f);
    // The local scale runs from 1 to 3 and is 2 half-way. Had it been treated as a world scale,
    // the parent's factor of 2 would show up here.
    EXPECT_EQ(Cube().LocalScale(), host::Vec3(2.0f));
    Frames(4);
    EXPECT_TRUE(sequence.IsComplete());
    EXPECT_NEAR(glm::distance(Cube().Position(), pose.Position()), 0.0f, 1e-5f);
    EXPECT_GT(std::abs(glm::dot(Cube().Rotation(), pose.Rotation())), 0.999999f);
    EXPECT_EQ(Cube().LocalScale(), pose.Scale());
}

TEST_F(SnapshotTweenTest, BuildersWithOneConfigShareItsChanges) {
    auto config = std::make_shared<SnapshotTweenConfig>();
    // The config is held by shared pointer, not copied: what the second builder sets below is
    // visible through the first one and through the local pointer.
    const SnapshotTweenBuilder first(&Cube(), At(1.0f), config);
    SnapshotTweenBuilder second = SnapshotExtensions::DOOrient(Cube(), At(2.0f), config);
    second.SetDuration(4.0f).SetPositionEase(host::Ease::InQuad);
    EXPECT_EQ(config->Duration(), 4.0f);
    EXPECT_EQ(first.Config()->PositionEase(), host::Ease::InQuad);

    // Builders made without a config each get a fresh one with the defaults.
    const SnapshotTweenBuilder own(&Cube(), At(1.0f), 2.0f);
    EXPECT_NE(own.Config(), config);
    EXPECT_EQ(own.Config()->Duration(), 2.0f);
    EXPECT_EQ(own.Config()->RotationSpace(), CoordinateSpace::Self);
    EXPECT_EQ(own.Config()->LocalScaleEase(), host::Ease::Linear);

    // The builder's own fields change only that builder (and its copies).
    const SnapshotTweenBuilder moved = second.SetSnapshot(At(9.0f));
    // The two builders still share a config, yet the new snapshot stays with the second one and
    // its copy, and the first keeps x = 1.
    EXPECT_EQ(moved.Snapshot().Position().x, 9.0f);
    EXPECT_EQ(first.Snapshot().Position().x, 1.0f);
}

TEST_F(SnapshotTweenTest, ABuilderWithNoChannelMakesAnEmptySequence) {
    Cube().SetLocalPosition({1.0f, 1.0f, 1.0f});
    host::Sequence sequence = SnapshotTweenBuilder(&Cube(), At(5.0f)).SetAllTweensEnabled(false).Build();
    Frames(1);
    // With no channel there is nothing to wait for, so one frame completes the sequence and the
    // cube stays at (1, 1, 1).
    EXPECT_TRUE(sequence.IsComplete());
    EXPECT_EQ(Cube().LocalPosition(), host::Vec3(1.0f));

    // Killing through the transform finds a built sequence.
    host::Sequence running = SnapshotTweenBuilder(&Cube(), At(5.0f)).Build();
    // The lower bound keeps the test independent of how many tweens a built sequence counts as.
    EXPECT_GE(Host().Tweens().KillAll(Cube()), 1);
    EXPECT_TRUE(running.WasKilled());

    // Creation and Build stand in one expression, so the test accepts the error from either of
    // them.
    EXPECT_THROW((void)SnapshotTweenBuilder(host::Ref<host::Transform>(), At(1.0f)).Build(), host::HostError);
}

class TwoWayTweenerTest : public SnapshotTweenTest {
protected:
    // Both directions get the same config, so they take equally long. The poses lie 8 apart on x,
    // so with linear easing x is eight times the progress.
    TwoWayTweener& MakeTweener(float duration) {
        auto config = std::make_shared<SnapshotTweenConfig>(duration);
        return cube_.AddComponent<TwoWayTweener>(At(0.0f), At(8.0f), config, config);
    }
    std::vector<std::string> calls_;
    // The name is captured by value, since the callback outlives this call. It also captures the
    // fixture, so it must not run after the test has ended.
    std::function<void()> Record(std::string name) {
        return [this, name] { calls_.push_back(name); };
    }
};

TEST_F(TwoWayTweenerTest, AnInterruptedTransitionHandsOverToTheNewOne) {
    TwoWayTweener& tweener = MakeTweener(1.0f);
    EXPECT_EQ(tweener.CurrentState(), TwoWayTweener::State::First);
    EXPECT_FALSE(tweener.IsCurrentlyTweening());

    tweener.TweenToSecond(false, Record("to second"));
    // The state names the pose being headed for and changes when the transition starts, not when
    // it arrives.
    EXPECT_EQ(tweener.CurrentState(), TwoWayTweener::State::Second);
    EXPECT_TRUE(tweener.IsCurrentlyTweening());
    Frames(4);
    EXPECT_EQ(Cube().LocalPosition().x, 4.0f);

    // Back to the first pose from where the cube stands, at once.
    const host::Sequence interrupted = tweener.ActiveTween();
    tweener.TweenToFirst(false, Record("to first"));
    EXPECT_TRUE(interrupted.WasKilled());
    EXPECT_EQ(tweener.CurrentState(), TwoWayTweener::State::First);
    EXPECT_TRUE(tweener.IsCurrentlyTweening());
    Frames(4);
    // The way back takes the full second although it starts from x = 4, so after half of it the
    // cube is at 2.
    EXPECT_EQ(Cube().LocalPosition().x, 2.0f);
    EXPECT_TRUE(tweener.IsCurrentlyTweening());
    Frames(4);
    EXPECT_EQ(Cube().LocalPosition().x, 0.0f);
    EXPECT_FALSE(tweener.IsCurrentlyTweening());
    EXPECT_EQ(calls_, std::vector<std::string>{"to first"});  // the killed one never reports
}

TEST_F(TwoWayTweenerTest, CompletingTheInterruptedTransitionRunsNoneOfItsCallbacks) {
    TwoWayTweener& tweener = MakeTweener(1.0f);
    tweener.TweenToNext(false, Record("to second"));
    Frames(2);
    // After two frames x is 2. Passing true first brings the old transition to its end at 8, and
    // the way back starts from there. Passing false would have left the cube at 2.
    tweener.TweenToNext(true, Record("to first"));
    EXPECT_EQ(Cube().LocalPosition().x, 8.0f);  // the old transition was brought to its end
    EXPECT_TRUE(tweener.IsCurrentlyTweening());
    EXPECT_TRUE(calls_.empty());
    Frames(8);
    EXPECT_EQ(Cube().LocalPosition().x, 0.0f);
    EXPECT_EQ(calls_, std::vector<std::string>{"to first"});
    EXPECT_EQ(tweener.CurrentState(), TwoWayTweener::State::First);
}

TEST_F(TwoWayTweenerTest, ASequenceKilledElsewhereEndsTheTransition) {
    TwoWayTweener& tweener = MakeTweener(1.0f);
    tweener.TweenToSecond(false, Record("to second"));
    Frames(1);
    Host().Tweens().KillAll(Cube());
    // The tweener did not make this kill itself, yet it must report that nothing is running any
    // more.
    EXPECT_FALSE(tweener.IsCurrentlyTweening());
    // More frames than the whole transition needs, so a callback that fired late would be caught.
    Frames(10);
    EXPECT_TRUE(calls_.empty());
}

TEST_F(TwoWayTweenerTest, ReadsItsPosesAndConfigsFromATemplate) {
    testing_support::TempDir folder;
    testing_support::TempDir::WriteFile(folder / "Door.json", R"({
      "kind": "Template",
      "root": {"name": "Door", "components": [{
        "kind": "TwoWayTweener",
        "FirstSnapshot": {"Position": [0, 0, 0]},
        "SecondSnapshot": {"Position": [0, 3, 0], "Rotation": [0, 90, 0], "Scale": [2, 2, 2]},
        "ToSecondTweenConfig": {"Duration": 0.5, "PositionEase": "OutQuad", "RotationTweenEnabled": false}}]}})");
    Host().Assets().Mount(folder.Path());
    host::SceneObject& door = Host().Assets().LoadAsset<host::Template>("Door").Instantiate();
    TwoWayTweener& tweener = *door.GetComponent<TwoWayTweener>();

    // The file gives just a position for this snapshot. Exact equality shows that the omitted
    // rotation is read as identity and the omitted scale as 1.
    EXPECT_TRUE(tweener.FirstSnapshot().Equals(At(0.0f)));
    EXPECT_EQ(tweener.SecondSnapshot().Scale(), host::Vec3(2.0f));
    EXPECT_EQ(tweener.ToSecondTweenConfig()->Duration(), 0.5f);
    EXPECT_EQ(tweener.ToSecondTweenConfig()->PositionEase(), host::Ease::OutQuad);
    EXPECT_EQ(tweener.ToFirstTweenConfig()->Duration(), 1.0f);  // left out: the defaults

    tweener.TweenToSecond();
    // Four frames are the 0.5 seconds from the file. The easing shapes the way there but not the
    // end, so y is exactly 3.
    Frames(4);
    EXPECT_EQ(door.GetTransform().LocalPosition(), host::Vec3(0.0f, 3.0f, 0.0f));
    EXPECT_EQ(door.GetTransform().LocalScale(), host::Vec3(2.0f));
    EXPECT_EQ(door.GetTransform().LocalRotation(), host::IdentityRotation());  // that channel is off
    EXPECT_FALSE(tweener.IsCurrentlyTweening());
}

class BaseTweenSettingsTest : public SnapshotTweenTest {
protected:
    float value_ = 0.0f;
    // The tween reads and writes the member through lambdas that capture the fixture. It starts
    // from whatever the member holds, which is why tests reset it to zero between tweens.
    host::TweenHandle TweenValue(float end, float duration) {
        return Host().Tweens().TweenFloat([this] { return value_; }, [this](float v) { value_ = v; }, end, duration);
    }
};

TEST_F(BaseTweenSettingsTest, AppliesDelayEasingAndSpeed) {
    // Delay 0.5 s, then a custom curve that is done at half time.
    const BaseTweenSettings curved(1.0f, 0.5f, false, true, host::Ease::InQuad,
                                   host::AnimationCurve({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 1.0f}}));
    host::TweenHandle tween = TweenValue(10.0f, curved.Duration);
    // The same handle comes back by reference, so calls can be chained.
    EXPECT_EQ(&curved.ApplySettings(tween), &tween);
    Frames(4);
    EXPECT_EQ(value_, 0.0f);
    Frames(2);
    // The curve replaces the ease: InQuad at a quarter would give 10 * 0.0625 = 0.625, while the
    // curve gives 0.25 / 0.5 = half of 10.
    EXPECT_FLOAT_EQ(value_, 5.0f);  // a quarter in: half-way up the curve's first straight part
    Frames(2);
    EXPECT_FLOAT_EQ(value_, 10.0f);
    // The value has been at its end since the curve's second key, but the tween completes only
    // after the whole 0.5 + 1 seconds, twelve frames in all.
    Frames(4);
    EXPECT_TRUE(tween.IsComplete());

    // Speed-based: 5 units per second over 10 units takes 2 s.
    value_ = 0.0f;
    const BaseTweenSettings bySpeed(5.0f, 0.0f, true, false, host::Ease::Linear, {});
    // The 5 goes in as a duration and is reinterpreted as a speed by the settings. Without that
    // step the value would be 2 after eight frames, not 5.
    host::TweenHandle fast = TweenValue(10.0f, bySpeed.Duration);
    bySpeed.ApplySettings(fast);
    Frames(8);
    EXPECT_FLOAT_EQ(value_, 5.0f);
    Frames(8);
    EXPECT_TRUE(fast.IsComplete());

    // A custom curve without keys falls back to the ease.
    const BaseTweenSettings empty(1.0f, 0.0f, false, true, host::Ease::Linear, {});
    value_ = 0.0f;
    host::TweenHandle plain = TweenValue(8.0f, 1.0f);
    empty.ApplySettings(plain);
    Frames(4);
    EXPECT_FLOAT_EQ(value_, 4.0f);
    // The fallback is reported once. The count covers the whole test, so the two earlier tweens
    // must have raised no warning.
    EXPECT_EQ(Warnings().size(), 1u);
}

}  // namespace
