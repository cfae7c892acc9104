/*
 * Builds sequences of tweens, callbacks and gaps, steps a host through them, and compares a shared
 * journal of callback names with the expected order. Items get their place in time while the
 * sequence is being built, and that must happen before the first frame starts it. Most tests step
 * in frames of 0.125 s, so the durations are multiples of that and the frame in which something
 * ends can be counted. The later tests cover how a sequence ends early: by its target, by KillAll,
 * or with its scene or host.
 */
#include <gmock/gmock.h>

#include "tween_fixture.h"

namespace sequence_test {

using ::testing::ElementsAre;
using tweens_test::Journal;
using tweens_test::MakeJournal;
using tweens_test::Note;
using tweens_test::TweenFixture;

class SequenceTest : public TweenFixture {};

// Join starts its tween together with the one appended before it, so the length is 0.5 s and not 1
// s. That is four frames, and nothing completes in the first three.
TEST_F(SequenceTest, JoinedTweensEndTogether) {
    host::Transform& t = MakeTransform();
    auto journal = MakeJournal();
    host::Sequence sequence =
        tweens_.CreateSequence()
            .Append(tweens_.TweenLocalPosition(t, {2.0f, 0.0f, 0.0f}, 0.5f).OnComplete(Note(journal, "move")))
            .Join(tweens_.TweenLocalScale(t, {0.0f, 1.0f, 1.0f}, 0.5f).OnComplete(Note(journal, "squash")))
            .OnComplete(Note(journal, "sequence"));
    EXPECT_FLOAT_EQ(sequence.Duration(), 0.5f);
    Frames(3);
    EXPECT_TRUE(journal->empty());
    Frames(1);
    // In the shared last frame the tweens complete in the order they were added, and the sequence
    // after them.
    EXPECT_THAT(*journal, ElementsAre("move", "squash", "sequence"));
    EXPECT_EQ(t.LocalPosition(), host::Vec3(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(t.LocalScale(), host::Vec3(0.0f, 1.0f, 1.0f));
}

TEST_F(SequenceTest, AnAppendedCallbackRunsAfterTheTweensBeforeIt) {
    host::Transform& t = MakeTransform();
    auto journal = MakeJournal();
    host::Transform* seen = &t;
    auto record = [journal, seen] {
        // The cast drops the decimals, so the entry reads "x=4" and not "x=4.000000".
        journal->push_back("callback at x=" + std::to_string(static_cast<int>(seen->LocalPosition().x)));
    };
    tweens_.CreateSequence()
        .Append(tweens_.TweenLocalPosition(t, {4.0f, 0.0f, 0.0f}, 0.25f).OnComplete(Note(journal, "first")))
        .AppendCallback(record)
        .Append(tweens_.TweenLocalPosition(t, {8.0f, 0.0f, 0.0f}, 0.25f).OnComplete(Note(journal, "second")));
    // The step of 0.3 s passes 0.25, where the first tween ends and the callback sits. The
    // callback must see x at exactly 4: the first tween is finished before it and the second has
    // not yet moved the object.
    Frames(1, 0.3f);  // one step across the callback
    EXPECT_THAT(*journal, ElementsAre("first", "callback at x=4"));
    // The total of 0.6 s is past the end at 0.5 s, and the callback must not run again.
    Frames(1, 0.3f);
    EXPECT_THAT(*journal, ElementsAre("first", "callback at x=4", "second"));
}

TEST_F(SequenceTest, AppendedCallbacksRunExactlyOnce) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing; what they
        // need comes in as arguments.
        void (*drive)(host::Host&, host::Sequence&);
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"played to the end", [](host::Host& h, host::Sequence&) { h.RunFrames(10, 0.125f); },
         {"a", "b", "c", "done"}},
        {"completed early", [](host::Host& h, host::Sequence& s) {
             h.RunFrames(1, 0.125f);
             // The first frame has run "a" and "b". Complete() runs the remaining "c" and "done"
             // at once, and the ten frames after it must add nothing.
             s.Complete();
             h.RunFrames(10, 0.125f);
         },
         {"a", "b", "c", "done"}},
        {"killed with completion", [](host::Host& h, host::Sequence& s) {
             h.RunFrames(3, 0.125f);
             // At 0.375 s of 0.5 s the first call finishes the sequence and runs its callbacks.
             // The second finds it already ended and must not run them again.
             s.Kill(true);
             s.Kill(true);
         },
         {"a", "b", "c", "done"}},
        {"killed", [](host::Host& h, host::Sequence& s) {
             h.RunFrames(1, 0.125f);
             // A kill without completion drops "c" and "done", and later frames don't bring them
             // back.
             s.Kill();
             h.RunFrames(10, 0.125f);
         },
         {"a", "b"}},  // both sit at time 0, beside the zero-duration step
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto journal = MakeJournal();
        host::Transform& t = MakeTransform();
        host::Sequence sequence = tweens_.CreateSequence();
        sequence.AppendCallback(Note(journal, "a"))
            .Append(tweens_.TweenLocalScale(t, {2.0f, 2.0f, 2.0f}, 0.0f))  // a zero-duration step
            .AppendCallback(Note(journal, "b"))
            .Append(tweens_.TweenLocalPosition(t, {1.0f, 0.0f, 0.0f}, 0.5f))
            .AppendCallback(Note(journal, "c"))
            .OnComplete(Note(journal, "done"));
        c.drive(host_, sequence);
        EXPECT_EQ(*journal, c.expected);
        // The plain kill stops the move partway, so the end position is checked just for sequences
        // that completed.
        if (sequence.IsComplete()) {
            EXPECT_EQ(t.LocalPosition(), host::Vec3(1.0f, 0.0f, 0.0f));
        }
    }
}

TEST_F(SequenceTest, InsertIntervalAndDelayPlaceItemsInTime) {
    host::Transform& t = MakeTransform();
    auto journal = MakeJournal();
    host::Sequence sequence = tweens_.CreateSequence();
    // AppendInterval moves the append point to 0.25, while Insert and InsertCallback take times
    // counted from the start of the sequence. The sequence's own delay shifts everything by 0.125,
    // so "inserted" runs at 0.25 s (frame 2) and "after interval" at 0.375 s (frame 3).
    sequence.AppendInterval(0.25f)
        .AppendCallback(Note(journal, "after interval"))
        .Insert(0.5f, tweens_.TweenLocalPosition(t, {1.0f, 0.0f, 0.0f}, 0.25f).SetDelay(0.125f))
        .InsertCallback(0.125f, Note(journal, "inserted"))
        .SetDelay(0.125f);
    // 0.5 + 0.125 + 0.25 = 0.875: the nested tween's delay counts towards the length, the
    // sequence's own delay does not.
    EXPECT_FLOAT_EQ(sequence.Duration(), 0.875f);
    Frames(2);
    EXPECT_THAT(*journal, ElementsAre("inserted"));
    Frames(1);
    EXPECT_THAT(*journal, ElementsAre("inserted", "after interval"));
    Frames(4);  // 0.875 s of the 1 s: delay 0.125 + insert at 0.5 + its delay 0.125 + 0.25
    EXPECT_TRUE(sequence.IsActive());
    // The eighth frame reaches 1 s, the length plus the sequence's delay.
    Frames(1);
    EXPECT_TRUE(sequence.IsComplete());
    EXPECT_EQ(t.LocalPosition(), host::Vec3(1.0f, 0.0f, 0.0f));
}

TEST_F(SequenceTest, ASequenceDiesWithItsTarget) {
    host::Ref<host::Transform> cube(MakeTransform("cube"));
    host::Transform& other = MakeTransform("other");
    auto journal = MakeJournal();
    // Animates other but is bound to cube, so it must die with cube although the object it moves
    // is still alive.
    host::Sequence owned = tweens_.CreateSequence()
                               .Append(tweens_.TweenLocalPosition(other, {1.0f, 0.0f, 0.0f}, 1.0f))
                               .AppendCallback(Note(journal, "owned"))
                               .SetTarget(cube);
    // Without a target of its own, a sequence outlives a nested tween's target.
    host::Sequence shared = tweens_.CreateSequence()
                                .Append(tweens_.TweenLocalScale(cube, {2.0f, 2.0f, 2.0f}, 0.25f))
                                .Join(tweens_.TweenLocalScale(other, {3.0f, 3.0f, 3.0f}, 0.5f))
                                .AppendCallback(Note(journal, "shared"));
    // Lets both sequences start before the cube goes.
    Frames(1);
    host_.DestroyImmediate(cube->Owner());
    // Enough for the 0.5 s of the shared sequence, whose tween on cube is dropped while the one on
    // other runs to its end.
    Frames(8);
    EXPECT_TRUE(owned.WasKilled());
    EXPECT_TRUE(shared.IsComplete());
    EXPECT_EQ(other.LocalScale(), host::Vec3(3.0f, 3.0f, 3.0f));
    EXPECT_THAT(*journal, ElementsAre("shared"));
}

TEST_F(SequenceTest, KillAllReachesSequencesAndNestedTweens) {
    host::Transform& a = MakeTransform("a");
    host::Transform& b = MakeTransform("b");
    host::Sequence targeted = tweens_.CreateSequence().Append(tweens_.TweenLocalPosition(b, {1.0f, 0.0f, 0.0f}, 1.0f));
    // The sequence moves b but belongs to a, so KillAll(a) has to find it by its own target.
    targeted.SetTarget(a);
    host::Sequence holder = tweens_.CreateSequence()
                                .Append(tweens_.TweenLocalScale(a, {2.0f, 2.0f, 2.0f}, 1.0f))
                                .Append(tweens_.TweenLocalScale(b, {3.0f, 3.0f, 3.0f}, 1.0f));
    Frames(1);
    // The two are the targeted sequence and the scale tween on a nested in holder. Passing true
    // completes them, so b jumps to x = 1 and a to scale 2 without another frame.
    EXPECT_EQ(tweens_.KillAll(a, true), 2);
    EXPECT_TRUE(targeted.IsComplete());
    EXPECT_EQ(b.LocalPosition(), host::Vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(a.LocalScale(), host::Vec3(2.0f, 2.0f, 2.0f));
    EXPECT_TRUE(holder.IsActive());  // its own tween on b goes on
    // holder lasts 2 s, which is 16 frames, and one has already run.
    Frames(16);
    EXPECT_TRUE(holder.IsComplete());
}

TEST_F(SequenceTest, NestedSequencesAndAwaitingASequence) {
    host::Transform& t = MakeTransform();
    auto journal = MakeJournal();
    host::Sequence inner = tweens_.CreateSequence()
                               .Append(tweens_.TweenLocalPosition(t, {1.0f, 0.0f, 0.0f}, 0.25f))
                               .AppendCallback(Note(journal, "inner"));
    // The inner sequence takes 0.25 s as a single item, and the move to x = 2 follows it. Its own
    // callback therefore runs at the halfway point, before that second move.
    host::Sequence outer = tweens_.CreateSequence().Append(inner).Append(
        tweens_.TweenLocalPosition(t, {2.0f, 0.0f, 0.0f}, 0.25f));
    // Appending is still allowed here because no frame has started the outer sequence.
    outer.AppendCallback(Note(journal, "outer"));
    EXPECT_FLOAT_EQ(outer.Duration(), 0.5f);
    Frames(2);
    EXPECT_THAT(*journal, ElementsAre("inner"));
    Frames(2);
    EXPECT_THAT(*journal, ElementsAre("inner", "outer"));
    EXPECT_EQ(t.LocalPosition(), host::Vec3(2.0f, 0.0f, 0.0f));
}

TEST_F(SequenceTest, OnlyUnstartedTweensAndSequencesCanBeBuilt) {
    host::Transform& t = MakeTransform();
    host::TweenHandle running = tweens_.TweenLocalPosition(t, {1.0f, 0.0f, 0.0f}, 1.0f);
    host::Sequence started = tweens_.CreateSequence().AppendInterval(1.0f);
    // One frame is enough to start both, and from then on neither can be nested or extended.
    Frames(1);
    host::Sequence fresh = tweens_.CreateSequence();
    EXPECT_THROW(fresh.Append(running), host::HostError);
    EXPECT_THROW(started.AppendInterval(1.0f), host::HostError);
    EXPECT_THROW(fresh.Append(fresh), host::HostError);
    host::TweenHandle nested = tweens_.TweenLocalScale(t, {2.0f, 2.0f, 2.0f}, 1.0f);
    // From here the tween belongs to fresh. A second parent is refused, and so is a change of its
    // delay, which would shift a timeline already laid out.
    fresh.Append(nested);
    EXPECT_THROW(tweens_.CreateSequence().Append(nested), host::HostError);
    EXPECT_THROW(nested.SetDelay(1.0f), host::HostError);
    host::TweenHandle ended = tweens_.TweenLocalScale(t, {2.0f, 2.0f, 2.0f}, 0.0f);
    // Ended without having played, yet it still can't be appended.
    ended.Kill();
    EXPECT_THROW(fresh.Append(ended), host::HostError);
}

// Counts up just when the co_await returns normally; if the sequence is killed, the line after it
// doesn't run.
host::Task<> PlayAndWait(host::Sequence sequence, std::shared_ptr<int> finished) {
    co_await sequence;
    ++*finished;
}

TEST(SequenceTeardown, ALevelTornDownMidAnimationLeavesNothingBehind) {
    // LeakSanitizer checks that the frames, tweens and callbacks are freed.
    auto finished = std::make_shared<int>(0);
    {
        host::Host host(testing_support::QuietOptions());
        host.Scenes().SetBuildList({{0, "Scenes/Level"}, {1, "Scenes/Next"}});
        host.Scenes().RegisterContent("Scenes/Level", [finished](host::Host& h, host::Scene&) {
            // The moves last 5 s but a level gets at most 0.3 s of frames, so none of the
            // animations can finish by itself.
            for (int i = 0; i < 20; ++i) {
                host::Transform& cube = h.CreateObject("cube " + std::to_string(i)).GetTransform();
                host::Sequence sequence = h.Tweens().CreateSequence();
                sequence.Append(h.Tweens().TweenLocalPosition(cube, {1.0f, 0.0f, 0.0f}, 5.0f))
                    .AppendCallback([finished] { ++*finished; })
                    .SetTarget(cube);
                // No handle is kept, so the host must free the suspended coroutine when the level
                // or the host goes.
                PlayAndWait(sequence, finished).Forget();
            }
        });
        host.Scenes().RegisterContent("Scenes/Next", [](host::Host&, host::Scene&) {});
        host.Scenes().LoadSceneAsync("Scenes/Level");
        host.RunFrames(3, 0.1f);
        host.Scenes().LoadSceneAsync("Scenes/Next");  // unloads the level mid-animation
        host.RunFrames(3, 0.1f);
        host.Scenes().LoadSceneAsync("Scenes/Level");
        host.RunFrames(3, 0.1f);  // and the host goes while the second level animates
    }
    // Tearing down is not completing: neither the appended callbacks nor the lines after the
    // co_await may run, whether the scene was unloaded or the host destroyed.
    EXPECT_EQ(*finished, 0);
}

}  // namespace sequence_test#include "support/quiet_host.h"

