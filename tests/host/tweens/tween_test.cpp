/*
 * Starts tweens through tweens_, runs frames and checks the values, timing, endings and errors
 * that result. The calls return handles that are configured by chaining and later asked how the
 * tween ended; one test also awaits such a handle in a coroutine. A frame lasts 0.125 s unless a
 * length is given, so a tween of 1 s takes eight frames. Expected values are the elapsed share of
 * the duration put through the ease and applied between the start and end value.
 */
#include <cmath>
#include <stdexcept>

#include <gmock/gmock.h>

#include "tween_fixture.h"

namespace tween_test {

using ::testing::ElementsAre;
using tweens_test::Journal;
using tweens_test::MakeJournal;
using tweens_test::Note;
using tweens_test::TweenFixture;

class TweenTest : public TweenFixture {};

// Runs five kinds of tween through one check by bringing each to a scale of 0 to 10: the world
// position subtracts the parent's 5, the scale its initial 1, and 90 degrees are divided by 9.
TEST_F(TweenTest, EveryChannelFollowsTheDefaultEaseToItsEndValue) {
    host::Transform& parent = MakeTransform("parent");
    parent.SetPosition({5.0f, 0.0f, 0.0f});
    host::Transform& t = MakeTransform("child", &parent.Owner());
    float value = 0.0f;
    struct Channel {
        const char* name;
        std::function<host::TweenHandle()> start;
        std::function<float()> read;  // the tweened value along its axis
    };
    const Channel channels[] = {
        {"world position", [&] { return tweens_.TweenPosition(t, {15.0f, 0.0f, 0.0f}, 1.0f); },
         [&] { return t.Position().x - 5.0f; }},
        {"local position", [&] { return tweens_.TweenLocalPosition(t, {10.0f, 0.0f, 0.0f}, 1.0f); },
         [&] { return t.LocalPosition().x; }},
        {"local scale", [&] { return tweens_.TweenLocalScale(t, {11.0f, 1.0f, 1.0f}, 1.0f); },
         [&] { return t.LocalScale().x - 1.0f; }},
        {"float", [&] { return tweens_.TweenFloat([&] { return value; }, [&](float v) { value = v; }, 10.0f, 1.0f); },
         [&] { return value; }},
        {"rotation", [&] { return tweens_.TweenLocalRotation(t, host::EulerDegrees({0.0f, 0.0f, 90.0f}), 1.0f); },
         [&] { return host::ToEulerDegrees(t.LocalRotation()).z / 9.0f; }},
    };
    for (const Channel& channel : channels) {
        SCOPED_TRACE(channel.name);
        // The channels share one transform and one float, and a tween starts from the current
        // value, so what the previous channel left behind must be undone.
        t.SetLocalPosition({0.0f, 0.0f, 0.0f});
        t.SetLocalScale({1.0f, 1.0f, 1.0f});
        t.SetLocalRotation(host::IdentityRotation());
        value = 0.0f;
        host::TweenHandle tween = channel.start();
        // The expected values below use OutQuad by name, so this check points to the cause if the
        // default is ever changed.
        EXPECT_EQ(host::TweenManager::kDefaultEase, host::Ease::OutQuad);
        for (int frame = 1; frame <= 8; ++frame) {
            Frames(1);
            // In frame 4, for example, progress is 0.5, OutQuad gives 0.75 and the channel must
            // read 7.5. The tween is active through frame 7 and over in frame 8.
            const float progress = std::min(1.0f, frame * 0.125f);
            EXPECT_NEAR(channel.read(), 10.0f * host::EvaluateEase(host::Ease::OutQuad, progress), 1e-3f)
                << "frame " << frame;
            EXPECT_EQ(tween.IsActive(), frame < 8);
        }
        EXPECT_TRUE(tween.IsComplete());
    }
}

// The parent is turned by 30 degrees, so a tween that wrote the world target as a local rotation
// would miss. OutBack overshoots on the way, yet the end must still be the target.
TEST_F(TweenTest, WorldRotationEndsExactlyOnItsTarget) {
    host::Transform& parent = MakeTransform("parent");
    parent.SetRotation(host::EulerDegrees({0.0f, 0.0f, 30.0f}));
    host::Transform& t = MakeTransform("child", &parent.Owner());
    const host::Quat target = host::EulerDegrees({0.0f, 45.0f, 0.0f});
    tweens_.TweenRotation(t, target, 0.5f).SetEase(host::Ease::OutBack);
    Frames(4);
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(t.Rotation(), target)), 1.0f, 1e-5f);
}

TEST_F(TweenTest, TimeRunsFromCreationInGameTime) {
    host::Transform& t = MakeTransform();
    // Made inside a frame (in OnUpdate): it gets no time in that frame.
    struct Starter : host::Component {
        host::TweenHandle tween;
        void OnUpdate() override {
            // Makes one tween only, in the first update; without the check each frame would start
            // another.
            if (!tween.IsValid())
                tween = GetHost().Tweens().TweenLocalPosition(GetTransform(), {1.0f, 0.0f, 0.0f}, 0.25f)
                            .SetEase(host::Ease::Linear);
        }
    };
    auto& starter = host_.CreateObject("starter").AddComponent<Starter>();
    // Made between frames, this tween gets the whole of frame 1: 0.125 of 0.25 s is half the way.
    // The starter's tween is made during frame 1 and stands at 0 after it, one frame behind from
    // then on.
    tweens_.TweenLocalPosition(t, {1.0f, 0.0f, 0.0f}, 0.25f).SetEase(host::Ease::Linear);  // between frames
    Frames(1);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 0.5f);
    EXPECT_FLOAT_EQ(starter.GetTransform().LocalPosition().x, 0.0f);
    host_.Time().SetTimeScale(0.0f);
    // At time scale 0 frames pass but no game time does, so the tween stays where it is.
    Frames(5);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 0.5f);
    host_.Time().SetTimeScale(1.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(starter.GetTransform().LocalPosition().x, 0.5f);
}

// The delay of 0.25 s uses up two frames. Only then is the start value read, so the tween runs
// from 2 to 4 and stands at 3 after the third frame, its halfway point.
TEST_F(TweenTest, ADelayPostponesTheStartAndItsStartValues) {
    host::Transform& t = MakeTransform();
    host::TweenHandle tween =
        tweens_.TweenLocalPosition(t, {4.0f, 0.0f, 0.0f}, 0.25f).SetDelay(0.25f).SetEase(host::Ease::Linear);
    Frames(1);
    t.SetLocalPosition({2.0f, 0.0f, 0.0f});  // moved during the delay: the tween starts from here
    Frames(1);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 2.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 3.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 4.0f);
    EXPECT_TRUE(tween.IsComplete());
}

TEST_F(TweenTest, SnappingRoundsToWholeNumbers) {
    host::Transform& t = MakeTransform();
    float value = 0.0f;
    tweens_.TweenLocalPosition(t, {10.0f, -7.0f, 0.3f}, 1.0f).SetSnapping();
    tweens_.TweenFloat([&] { return value; }, [&](float v) { value = v; }, 9.0f, 1.0f).SetSnapping();
    for (int i = 0; i < 8; ++i) {
        // Steps of 0.1 s give eased values that are not whole by themselves, so equality with the
        // rounded value shows that snapping took place. Eight steps stop short of the end.
        Frames(1, 0.1f);
        const host::Vec3 p = t.LocalPosition();
        EXPECT_EQ(p, glm::round(p));
        EXPECT_EQ(value, std::round(value));
    }
}

TEST_F(TweenTest, SpeedBasedDurationsComeFromTheDistance) {
    host::Transform& t = MakeTransform();
    // Set before the tween starts, as the distance to the target decides the duration.
    t.SetPosition({1.0f, 0.0f, 0.0f});
    // With SetSpeedBased the last argument is a speed and no longer a time: units per second for
    // positions, degrees per second for rotations.
    host::TweenHandle move = tweens_.TweenPosition(t, {1.0f, 3.0f, 0.0f}, 2.0f).SetSpeedBased();  // 3 units at 2/s
    host::TweenHandle turn =
        tweens_.TweenLocalRotation(MakeTransform("b"), host::EulerDegrees({0.0f, 0.0f, 90.0f}), 60.0f)
            .SetSpeedBased();  // 90 degrees at 60/s
    // The durations are read after a first frame, when the tweens have started and their distances
    // are known: 3 / 2 = 1.5 and 90 / 60 = 1.5.
    Frames(1);
    EXPECT_FLOAT_EQ(move.Duration(), 1.5f);
    EXPECT_NEAR(turn.Duration(), 1.5f, 1e-3f);
    Frames(10);  // 1.375 s
    EXPECT_TRUE(move.IsActive());
    Frames(1);
    EXPECT_TRUE(move.IsComplete());
    EXPECT_EQ(t.Position(), host::Vec3(1.0f, 3.0f, 0.0f));
}

// Four endings side by side: two frames of normal running, zero length, a plain kill, and a kill
// with completion during the delay.
TEST_F(TweenTest, CompletionRunsTheCallbackOnceAndKillingRunsNone) {
    auto journal = MakeJournal();
    host::Transform& t = MakeTransform();
    host::TweenHandle natural = tweens_.TweenLocalScale(t, {2.0f, 2.0f, 2.0f}, 0.25f).OnComplete(Note(journal, "natural"));
    host::TweenHandle instant = tweens_.TweenLocalPosition(t, {1.0f, 1.0f, 1.0f}, 0.0f).OnComplete(Note(journal, "instant"));
    host::TweenHandle killed = tweens_.TweenLocalScale(MakeTransform("k"), {3.0f, 3.0f, 3.0f}, 1.0f)
                                   .OnComplete(Note(journal, "killed"));
    host::Transform& early = MakeTransform("early");
    host::TweenHandle completed = tweens_.TweenLocalPosition(early, {5.0f, 6.0f, 7.0f}, 1.0f)
                                      .SetDelay(2.0f)
                                      .OnComplete(Note(journal, "completed early"));
    // Only the tween of zero length can end in the first frame; `natural` needs a second one.
    Frames(1);
    EXPECT_THAT(*journal, ElementsAre("instant"));
    killed.Kill();
    completed.Kill(true);  // not even started: still ends on its end values
    EXPECT_EQ(early.LocalPosition(), host::Vec3(5.0f, 6.0f, 7.0f));
    Frames(4);
    // `completed early` comes before `natural` because Kill(true) is called after frame 1 and
    // `natural` ends in frame 2. `killed` never appears.
    EXPECT_THAT(*journal, ElementsAre("instant", "completed early", "natural"));
    EXPECT_TRUE(killed.WasKilled());
    EXPECT_TRUE(completed.IsComplete());
    // Handles of ended tweens are harmless.
    for (host::TweenHandle* handle : {&natural, &killed, &completed}) {
        handle->Kill(true);
        handle->Complete();
        handle->SetDelay(1.0f).SetEase(host::Ease::InBack).OnComplete(Note(journal, "late"));
    }
    Frames(2);
    // Still three entries: ending a tween again did not repeat its callback, and the callback
    // added afterwards never ran.
    EXPECT_EQ(journal->size(), 3u);
    EXPECT_EQ(tweens_.ActiveCount(), 0u);
}

TEST_F(TweenTest, KillAllFindsEveryTweenOfATarget) {
    host::Transform& a = MakeTransform("a");
    host::Transform& b = MakeTransform("b");
    float alpha = 0.0f;
    tweens_.TweenLocalPosition(a, {1.0f, 0.0f, 0.0f}, 1.0f);
    tweens_.TweenLocalScale(a, {2.0f, 2.0f, 2.0f}, 1.0f);
    // A float tween has no object of its own. SetTarget ties it to one, which is how KillAll and
    // IsTweening can find it.
    tweens_.TweenFloat([&] { return alpha; }, [&](float v) { alpha = v; }, 1.0f, 1.0f).SetTarget(a.Owner());
    host::TweenHandle other = tweens_.TweenLocalPosition(b, {1.0f, 0.0f, 0.0f}, 1.0f);
    Frames(1);
    EXPECT_TRUE(tweens_.IsTweening(a));
    // Returns the number of tweens it ended. With true they jump to their end values, which the
    // next checks read.
    EXPECT_EQ(tweens_.KillAll(a.Owner(), true), 3);  // the object and its transform are one target
    EXPECT_EQ(a.LocalPosition(), host::Vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(a.LocalScale(), host::Vec3(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(alpha, 1.0f);
    EXPECT_FALSE(tweens_.IsTweening(a));
    EXPECT_TRUE(other.IsActive());
    EXPECT_EQ(tweens_.KillAll(b), 1);
    // The only tween of b is already gone, so there is nothing left to count.
    EXPECT_EQ(tweens_.KillAll(b), 0);
}

// Writes the outcome to a shared string: a tween that completes lets the co_await return, a killed
// one makes it throw TaskCancelled.
host::Task<> AwaitTween(host::TweenHandle tween, std::shared_ptr<std::string> outcome) {
    try {
        co_await tween;
        *outcome = "completed";
    } catch (const host::TaskCancelled&) {
        *outcome = "cancelled";
    }
}

// Covers two kinds of removal: the whole object of a transform tween, and just the component a
// float tween was tied to. Both tweens must end as killed, with no callback and no error in the
// log.
TEST_F(TweenTest, ATweenOnADestroyedTargetIsDroppedQuietly) {
    auto journal = MakeJournal();
    host::Ref<host::Transform> cube(MakeTransform());
    struct Alpha : host::Component {
        float alpha = 0.0f;
    };
    auto& group = host_.CreateObject("group").AddComponent<Alpha>();
    host::Ref<Alpha> groupRef(group);
    host::TweenHandle move = tweens_.TweenPosition(cube, {3.0f, 0.0f, 0.0f}, 1.0f).OnComplete(Note(journal, "move"));
    // The getter and setter go through a Ref to the component. SetTarget lets the manager drop the
    // tween once the component has gone, before they would use it.
    host::TweenHandle fade = tweens_
                                 .TweenFloat([groupRef] { return groupRef->alpha; },
                                             [groupRef](float v) { groupRef->alpha = v; }, 1.0f, 1.0f)
                                 .SetTarget(group)
                                 .OnComplete(Note(journal, "fade"));
    auto outcome = std::make_shared<std::string>();
    host::Task<> waiter = AwaitTween(move, outcome);
    Frames(2);
    host_.Destroy(cube->Owner());
    host_.DestroyImmediate(group);
    Frames(10);
    EXPECT_TRUE(move.WasKilled());
    EXPECT_TRUE(fade.WasKilled());
    EXPECT_TRUE(journal->empty());
    EXPECT_EQ(*outcome, "cancelled");
    EXPECT_TRUE(log_->Texts(host::LogLevel::Error).empty());

    // Born dead: a target destroyed before the tween is made.
    host::TweenHandle late = tweens_.TweenLocalScale(cube, {1.0f, 1.0f, 1.0f}, 1.0f);
    EXPECT_TRUE(late.WasKilled());
}

TEST_F(TweenTest, FailuresInCallbacksAndSettersAreLogged) {
    // Zero length, so it ends and calls its callback in the first frame.
    tweens_.TweenFloat([] { return 0.0f; }, [](float) {}, 1.0f, 0.0f).OnComplete([] {
        throw std::runtime_error("callback broke");
    });
    host::TweenHandle broken =
        tweens_.TweenFloat([] { return 0.0f; }, [](float) { throw std::runtime_error("setter broke"); }, 1.0f, 1.0f);
    // The second frame shows that a tween whose setter threw is killed and not tried again: its
    // error is logged once.
    Frames(2);
    EXPECT_THAT(log_->Texts(host::LogLevel::Error),
                ElementsAre("TweenManager: a tween callback threw: callback broke",
                            "TweenManager: a tween threw: setter broke"));
    EXPECT_TRUE(broken.WasKilled());
}

TEST_F(TweenTest, BadArgumentsAreRefused) {
    // Never pointed at anything, which counts as a mistake of the caller and not as a target that
    // has gone.
    host::Ref<host::Transform> never;
    EXPECT_THROW(tweens_.TweenPosition(never, {}, 1.0f), host::HostError);
    // NaN cannot be ordered against any time, so it is refused, while a negative duration is taken
    // as 0.
    EXPECT_THROW(tweens_.TweenPosition(MakeTransform(), {}, NAN), host::HostError);
    EXPECT_THROW(tweens_.TweenFloat(nullptr, [](float) {}, 1.0f, 1.0f), host::HostError);
    host::TweenHandle tween = tweens_.TweenLocalScale(MakeTransform("s"), {2.0f, 2.0f, 2.0f}, -1.0f);
    Frames(1);
    EXPECT_TRUE(tween.IsComplete());  // a negative duration counts as 0
}

TEST_F(TweenTest, ACustomCurveShapesTheTween) {
    host::Transform& t = MakeTransform();
    // Goes out to 2 and comes back to 1 over a curve whose keys span 2 s.
    const host::EaseCurve overshoot({{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 0.0f, 0.0f}, {2.0f, 1.0f, 0.0f, 0.0f}});
    // The curve's 2 s of keys are fitted to the tween's 1 s. After 0.5 s the key at 1 applies,
    // whose value 2 puts x at twice the target; the last key brings it back to 1.
    tweens_.TweenLocalPosition(t, {1.0f, 0.0f, 0.0f}, 1.0f).SetEase(overshoot);
    Frames(4);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 2.0f);
    Frames(4);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 1.0f);
}

// The handle is declared outside the host's block so that it outlives the manager that made it.
TEST(TweenHandles, StaySafeAfterTheHostIsGone) {
    host::TweenHandle tween;
    {
        host::Host host(testing_support::QuietOptions());
        tween = host.Tweens().TweenLocalScale(host.CreateObject("o").GetTransform(), {2.0f, 2.0f, 2.0f}, 5.0f);
        // Only 0.2 s of 5 s, so the tween is still running when the host is destroyed and is ended
        // by that as killed.
        host.RunFrames(2, 0.1f);
    }
    EXPECT_TRUE(tween.WasKilled());
    // With the host gone these calls must do nothing, since there is no tween left to end or
    // change.
    tween.Kill(true);
    tween.SetEase(host::Ease::Linear);
}

}  // namespace tween_test#include "support/quiet_host.h"

