// Tweens of every kind share one order, the order they were made in, and a
// frame's tweens keep their values while others end around them.
#include <cmath>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "tween_fixture.h"

namespace tween_order_test {

using ::testing::ElementsAre;
using tweens_test::MakeJournal;
using tweens_test::Note;
using tweens_test::TweenFixture;

class TweenOrderTest : public TweenFixture {};

TEST_F(TweenOrderTest, TweensEndingInOneFrameCallBackInTheOrderTheyWereMade) {
    auto journal = MakeJournal();
    host::Transform& t = MakeTransform();
    float value = 0.0f;
    // The three float tweens share one value and one setter. What the value ends up as is not
    // checked here, only the order of the callbacks.
    auto floatTween = [&](const char* name) {
        tweens_.TweenFloat([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.25f)
            .OnComplete(Note(journal, name));
    };
    floatTween("float 1");
    tweens_.TweenLocalPosition(t, {1, 0, 0}, 0.25f).OnComplete(Note(journal, "position"));
    floatTween("float 2");
    // A sequence of nothing but an interval still takes 0.25 s, so it ends in the same frame as
    // the others and has its own place in the order.
    tweens_.CreateSequence().AppendInterval(0.25f).OnComplete(Note(journal, "sequence"));
    tweens_.TweenLocalRotation(MakeTransform("r"), host::EulerDegrees({0, 0, 90}), 0.25f)
        .OnComplete(Note(journal, "rotation"));
    floatTween("float 3");
    tweens_.TweenLocalScale(t, {2, 2, 2}, 0.25f).OnComplete(Note(journal, "scale"));
    // A frame lasts 0.125 s by default, so all the tweens are halfway now and end together in the
    // second frame.
    Frames(1);
    EXPECT_TRUE(journal->empty());
    Frames(1);
    EXPECT_THAT(*journal,
                ElementsAre("float 1", "position", "float 2", "sequence", "rotation", "float 3", "scale"));
}

TEST_F(TweenOrderTest, TweensMadeByCallbacksDuringAFrameStartInTheNext) {
    auto journal = MakeJournal();
    host::Transform& t = MakeTransform();
    float value = 0.0f;
    host::TweenHandle later;
    host::TweenHandle doomed;
    // A zero-length tween ends in the first frame, so this callback runs while the manager is
    // still going through that frame's tweens.
    tweens_.TweenFloat([] { return 0.0f; }, [](float) {}, 1.0f, 0.0f).OnComplete([&] {
        // Made while the frame walks the tweens: no time in this frame.
        later = tweens_.TweenFloat([&] { return value; }, [&](float v) { value = v; }, 4.0f, 0.5f)
                    .SetEase(host::Ease::Linear)
                    .OnComplete(Note(journal, "later"));
        tweens_.CreateSequence()
            .Append(tweens_.TweenLocalPosition(t, {2, 0, 0}, 0.25f).SetEase(host::Ease::Linear))
            .OnComplete(Note(journal, "sequence"));
        doomed.Kill();  // before its turn in this frame
        journal->push_back("made");
    });
    // Made after the zero-length tween, so its turn comes later in the same frame. The callback
    // holds the handle by reference and finds it filled in by the time it runs.
    doomed = tweens_.TweenLocalScale(t, {3, 3, 3}, 10.0f);
    Frames(1);
    EXPECT_THAT(*journal, ElementsAre("made"));
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(t.LocalPosition().x, 0.0f);
    EXPECT_TRUE(doomed.WasKilled());
    // Both new tweens now get their first 0.125 s: 4 * 0.125 / 0.5 = 1 for the value and 2 * 0.125
    // / 0.25 = 1 for the position.
    Frames(1);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 1.0f);
    // The sequence ends in the first of these frames, after 0.25 s, and the float tween in the
    // last, after 0.5 s.
    Frames(3);
    EXPECT_THAT(*journal, ElementsAre("made", "sequence", "later"));
    EXPECT_EQ(value, 4.0f);
    EXPECT_EQ(t.LocalScale(), host::Vec3(1, 1, 1));  // the killed tween never wrote
}

TEST_F(TweenOrderTest, RunningTweensKeepTheirValuesWhileOthersEndAroundThem) {
    // Tweens of mixed kinds and lengths: each frame some end (and are
    // cleared away) while the rest go on, each from its own start.
    constexpr int kCount = 60;
    // Sized once and never grown, because the getters and setters below keep raw pointers to its
    // elements and a reallocation would leave them dangling.
    std::vector<float> values(kCount, 0.0f);
    std::vector<host::Transform*> cubes;
    std::vector<host::TweenHandle> tweens;
    for (int i = 0; i < kCount; ++i) {
        // Durations run from 0.125 to 0.875 s. With the longest delay the last tween ends at 1 s,
        // in frame 8, so ten frames see all of them out.
        const float seconds = 0.125f * static_cast<float>(1 + i % 7);
        if (i % 3 == 0) {
            cubes.push_back(&MakeTransform("cube"));
            tweens.push_back(tweens_.TweenLocalPosition(*cubes.back(), {8, 0, 0}, seconds).SetEase(host::Ease::InCubic));
        } else {
            // The null entry keeps the index equal to the tween's number and tells the check below
            // to read the float instead of a transform.
            cubes.push_back(nullptr);
            float* v = &values[static_cast<std::size_t>(i)];
            tweens.push_back(tweens_.TweenFloat([v] { return *v; }, [v](float x) { *v = x; }, 8.0f, seconds));
        }
        if (i % 5 == 0) tweens.back().SetDelay(0.125f);
    }
    for (int frame = 1; frame <= 10; ++frame) {
        Frames(1);
        for (int i = 0; i < kCount; ++i) {
            SCOPED_TRACE(testing::Message() << "tween " << i << ", frame " << frame);
            const float seconds = 0.125f * static_cast<float>(1 + i % 7);
            const float delay = i % 5 == 0 ? 0.125f : 0.0f;
            // For i = 5 in frame 4 this is (0.5 - 0.125) / 0.75 = 0.5. While a delay still runs
            // the result is negative and clamps to 0, the start value.
            const float progress = std::clamp((0.125f * static_cast<float>(frame) - delay) / seconds, 0.0f, 1.0f);
            const host::Ease ease = i % 3 == 0 ? host::Ease::InCubic : host::TweenManager::kDefaultEase;
            const float expected = 8.0f * host::EvaluateEase(ease, progress);
            const float actual = cubes[static_cast<std::size_t>(i)] ? cubes[static_cast<std::size_t>(i)]->LocalPosition().x
                                                                    : values[static_cast<std::size_t>(i)];
            EXPECT_NEAR(actual, expected, 1e-4f);
            // Times are multiples of 0.125, which floats hold exactly, so progress reaches 1
            // precisely in the frame where the tween ends and the comparison needs no tolerance.
            EXPECT_EQ(tweens[static_cast<std::size_t>(i)].IsActive(), progress < 1.0f);
        }
    }
    EXPECT_EQ(tweens_.ActiveCount(), 0u);
}

}  // namespace tween_order_test
