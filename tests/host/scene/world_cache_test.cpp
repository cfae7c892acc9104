// Cached world poses: every read after any change of a local pose or of the
// hierarchy gives what the parent chain gives, and only what changed counts
// as changed.
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "host/host.h"
#include "host/scene/transform_watch.h"
#include "support/quiet_host.h"

namespace {

using host::Mat4;
using host::Quat;
using host::SceneObject;
using host::Transform;
using host::Vec3;

// The world pose the way it is defined: the local matrices up the chain.
Mat4 ChainMatrix(const Transform& t) {
    // Reads nothing but parents and local matrices, so a stale cached world value cannot leak into
    // the expected result. The recursion ends at the root, and the parent stands on the left
    // because the local matrix applies first.
    return t.Parent() ? ChainMatrix(*t.Parent()) * t.LocalMatrix() : t.LocalMatrix();
}
// Multiplied up separately instead of being taken from the matrix, since scale in the chain would
// distort the matrix axes.
Quat ChainRotation(const Transform& t) {
    return t.Parent() ? ChainRotation(*t.Parent()) * t.LocalRotation() : t.LocalRotation();
}

// The tolerance grows with the length of the expected column b: a column of length 9 allows 1e-4 *
// 10 = 0.001 per component. The added 1 keeps it above zero for very short columns.
bool Near(const Mat4& a, const Mat4& b) {
    for (int c = 0; c < 4; ++c)
        if (!glm::all(glm::epsilonEqual(a[c], b[c], 1e-4f * (1.0f + glm::length(b[c]))))) return false;
    return true;
}

::testing::AssertionResult MatchesChain(const Transform& t) {
    const Mat4 expected = ChainMatrix(t);
    if (!Near(t.LocalToWorldMatrix(), expected))
        return ::testing::AssertionFailure() << "'" << t.Owner().Name() << "': stale world matrix";
    // A quaternion and its negative are the same rotation, hence the absolute value. The dot
    // product is the cosine of half the angle between them, so the limit of 0.9999 lets through a
    // difference of about 1.6 degrees.
    if (std::abs(glm::dot(t.Rotation(), ChainRotation(t))) < 1.0f - 1e-4f)
        return ::testing::AssertionFailure() << "'" << t.Owner().Name() << "': stale world rotation";
    // The length includes the w of 1, so even a position at the origin gets a tolerance of 2e-4.
    if (!glm::all(glm::epsilonEqual(t.Position(), Vec3(expected[3]), 1e-4f * (1.0f + glm::length(expected[3])))))
        return ::testing::AssertionFailure() << "'" << t.Owner().Name() << "': stale world position";
    // Multiplying by the chain matrix tests the inverse against the expected pose, not against the
    // cached matrix; a pair that is stale together would otherwise agree.
    if (!Near(t.WorldToLocalMatrix() * expected, Mat4(1.0f)))
        return ::testing::AssertionFailure() << "'" << t.Owner().Name() << "': stale inverse";
    return ::testing::AssertionSuccess();
}

TEST(WorldCache, ReadsFollowEveryKindOfChange) {
    host::Host h(testing_support::QuietOptions());
    SceneObject& root = h.CreateObject("root");
    SceneObject& a = h.CreateObject("a", &root);
    SceneObject& b = h.CreateObject("b", &a);
    SceneObject& other = h.CreateObject("other");
    Transform& rt = root.GetTransform();
    Transform& at = a.GetTransform();
    Transform& bt = b.GetTransform();
    Transform& ot = other.GetTransform();
    // Each object gets an offset along a different axis, so a pose computed with the wrong parent
    // lands somewhere else.
    at.SetLocalPosition({1, 0, 0});
    bt.SetLocalPosition({0, 1, 0});
    ot.SetLocalPosition({0, 0, 5});

    struct Case {
        const char* change;
        std::function<void()> apply;
    };
    // The cases build on each other and their order matters. For example, "other" can go under the
    // leaf only because the middle object has left it by then; with the middle still below "other"
    // this would close a loop. After that case the chain runs a, b, other, which makes a the
    // grandparent that the last case turns.
    const std::vector<Case> cases = {
        {"root moved", [&] { rt.SetLocalPosition({3, 0, 0}); }},
        {"root turned", [&] { rt.SetLocalEulerAngles({0, 90, 0}); }},
        {"root scaled", [&] { rt.SetLocalScale({2, 1, 0.5f}); }},
        {"middle turned", [&] { at.SetLocalRotation(host::EulerDegrees({30, 0, 10})); }},
        {"middle placed in the world", [&] { at.SetPosition({-4, 2, 1}); }},
        {"leaf turned in the world", [&] { bt.SetRotation(host::EulerDegrees({0, 0, 45})); }},
        {"middle re-parented keeping its world pose", [&] { at.SetParent(&ot); }},
        {"re-parented parent moved", [&] { ot.SetLocalPosition({7, 7, 7}); }},
        {"middle re-parented keeping its local pose", [&] { at.SetParent(&rt, false); }},
        {"middle made a root", [&] { at.SetParent(nullptr); }},
        {"other put under the leaf", [&] { ot.SetParent(&bt); }},
        {"the new grandparent turned", [&] { at.SetLocalEulerAngles({0, 0, 90}); }},
    };
    for (const Case& c : cases) {
        // Read everything first, so the change meets cached values.
        for (const Transform* t : {&rt, &at, &bt, &ot}) ASSERT_TRUE(MatchesChain(*t)) << "before: " << c.change;
        c.apply();
        // The deepest first: its read refreshes the chain above it.
        for (const Transform* t : {&bt, &ot, &at, &rt}) EXPECT_TRUE(MatchesChain(*t)) << "after: " << c.change;
    }
    EXPECT_EQ(ot.Parent(), &bt);
}

TEST(WorldCache, OnlyTheChangedSubtreeCountsAsChanged) {
    host::Host h(testing_support::QuietOptions());
    SceneObject& parent = h.CreateObject("parent");
    SceneObject& moved = h.CreateObject("moved", &parent);
    SceneObject& below = h.CreateObject("below", &moved);
    SceneObject& sibling = h.CreateObject("sibling", &parent);
    sibling.GetTransform().SetLocalPosition({0, 2, 0});
    const Vec3 siblingBefore = sibling.GetTransform().Position();
    // Versions are compared only for being equal or different. How far a number moves per change
    // is not part of what is tested.
    auto version = [](SceneObject& o) { return o.GetTransform().WorldVersion(); };
    const auto parentV = version(parent), movedV = version(moved), belowV = version(below),
               siblingV = version(sibling);

    // The parent stands at the origin, so whatever is set here is also the world position of
    // "below", which has no offset of its own.
    moved.GetTransform().SetLocalPosition({1, 0, 0});
    moved.GetTransform().SetLocalPosition({2, 0, 0});  // a second change before any read
    EXPECT_EQ(version(parent), parentV);
    EXPECT_NE(version(moved), movedV);
    EXPECT_NE(version(below), belowV);
    // The sibling shares the parent but is not under the moved object, so its cached pose must not
    // be given up.
    EXPECT_EQ(version(sibling), siblingV);
    EXPECT_EQ(sibling.GetTransform().Position(), siblingBefore);
    EXPECT_EQ(below.GetTransform().Position(), Vec3(2, 0, 0));

    // Reads and setting what is already there change nothing.
    const auto belowRead = version(below);
    moved.GetTransform().SetLocalPosition({2, 0, 0});
    moved.GetTransform().SetLocalRotation(moved.GetTransform().LocalRotation());
    // One is the scale the object already has, so this too must leave the versions alone.
    moved.GetTransform().SetLocalScale(Vec3(1.0f));
    (void)moved.GetTransform().LocalToWorldMatrix();
    EXPECT_EQ(version(below), belowRead);

    // A change above a subtree whose versions were read after the first
    // change is counted again there.
    parent.GetTransform().SetLocalPosition({0, 0, 1});
    EXPECT_NE(version(below), belowRead);
    // The parent's z of 1 adds to the moved object's x of 2.
    EXPECT_EQ(below.GetTransform().Position(), Vec3(2, 0, 1));
}

// A watch hears every change that can move its transform in the world, once
// until the pose is read again, and nothing that cannot; either side may go
// first.
TEST(TransformWatch, HearsWhatMovesItsTransformUntilEitherGoes) {
    host::Host h(testing_support::QuietOptions());
    SceneObject& parent = h.CreateObject("parent");
    SceneObject& child = h.CreateObject("child", &parent);
    SceneObject& sibling = h.CreateObject("sibling", &parent);
    SceneObject& elsewhere = h.CreateObject("elsewhere");
    int heard = 0;
    host::TransformWatch watch([](void* count) { ++*static_cast<int*>(count); }, &heard);
    watch.Watch(child.GetTransform());

    struct Case {
        const char* change;
        std::function<void()> apply;
        int heard;
    };
    const Case cases[] = {
        {"its position", [&] { child.GetTransform().SetPosition(Vec3(1, 2, 3)); }, 1},
        {"the same position again", [&] { child.GetTransform().SetPosition(Vec3(1, 2, 3)); }, 0},
        {"its scale", [&] { child.GetTransform().SetLocalScale(Vec3(2, 0.5f, 1)); }, 1},
        {"its rotation", [&] { child.GetTransform().SetLocalEulerAngles(Vec3(0, 0, 30)); }, 1},
        {"its parent's position", [&] { parent.GetTransform().SetPosition(Vec3(-4, 0, 0)); }, 1},
        {"a sibling's position", [&] { sibling.GetTransform().SetPosition(Vec3(9, 9, 9)); }, 0},
        {"another parent", [&] { child.GetTransform().SetParent(&elsewhere.GetTransform()); }, 1},
        {"the old parent's position", [&] { parent.GetTransform().SetPosition(Vec3(5, 0, 0)); }, 0},
        {"two changes before a read", [&] {
             child.GetTransform().SetLocalPosition(Vec3(7, 0, 0));
             child.GetTransform().SetLocalPosition(Vec3(8, 0, 0));
         }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        (void)child.GetTransform().WorldVersion();  // what a watcher does when it takes its values
        heard = 0;
        c.apply();
        EXPECT_EQ(heard, c.heard);
    }

    // Unwatched, it hears nothing; the transform going first leaves it
    // unlinked, and a watch going first leaves the transform's other
    // watches in place.
    watch.Unwatch();
    (void)child.GetTransform().WorldVersion();
    heard = 0;
    child.GetTransform().SetPosition(Vec3(0.0f));
    EXPECT_EQ(heard, 0);
    int otherHeard = 0;
    auto count = [](void* n) { ++*static_cast<int*>(n); };
    watch.Watch(child.GetTransform());
    {
        host::TransformWatch shortLived(count, &otherHeard);
        shortLived.Watch(child.GetTransform());
    }
    auto other = std::make_unique<host::TransformWatch>(count, &otherHeard);
    other->Watch(child.GetTransform());
    (void)child.GetTransform().WorldVersion();
    child.GetTransform().SetPosition(Vec3(1.0f));
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(otherHeard, 1);
    h.DestroyImmediate(child);
    EXPECT_FALSE(watch.Watching());
    EXPECT_FALSE(other->Watching());
}

// A root that only moves keeps the rotation and scale it had: its world
// matrix stays exactly its local matrix through turns, scalings, moves and
// trips under a parent and back.
TEST(WorldCache, MovedRootKeepsExactlyItsLocalMatrix) {
    host::Host h(testing_support::QuietOptions());
    SceneObject& cube = h.CreateObject("cube");
    SceneObject& holder = h.CreateObject("holder");
    holder.GetTransform().SetLocalEulerAngles({0, 0, 90});
    holder.GetTransform().SetLocalScale(Vec3(2.0f));
    Transform& t = cube.GetTransform();
    struct Case {
        const char* change;
        std::function<void()> apply;
    };
    const std::vector<Case> cases = {
        {"moved", [&] { t.SetLocalPosition({1, 2, 3}); }},
        {"turned", [&] { t.SetLocalEulerAngles({0, 30, 0}); }},
        {"moved after turning", [&] { t.SetPosition({4, 0, 0}); }},
        {"scaled", [&] { t.SetLocalScale({1, 2, 1}); }},
        {"moved after scaling", [&] { t.SetLocalPosition({-1, 0, 0}); }},
        {"put under a turned parent", [&] { t.SetParent(&holder.GetTransform(), false); }},
        {"moved under it", [&] { t.SetLocalPosition({0, 1, 0}); }},
        {"made a root again", [&] { t.SetParent(nullptr, false); }},
        {"moved as a root again", [&] { t.SetLocalPosition({5, 5, 0}); }},
        {"turned in the world", [&] { t.SetRotation(host::EulerDegrees({10, 0, 0})); }},
        {"moved twice before a read", [&] {
             t.SetLocalPosition({0, 0, 1});
             t.SetLocalPosition({0, 0, 2});
         }},
    };
    for (const Case& c : cases) {
        (void)t.LocalToWorldMatrix();  // the change meets a cached pose
        c.apply();
        if (!t.Parent()) {
            EXPECT_EQ(t.LocalToWorldMatrix(), t.LocalMatrix()) << c.change;
        }
        EXPECT_TRUE(MatchesChain(t)) << c.change;
    }
}

TEST(WorldCache, DeepChainRefreshesFromTheNearestFreshAncestor) {
    // Longer than the stack batch the refresh walks in, so the batches join.
    constexpr int kDepth = 100;
    host::Host h(testing_support::QuietOptions());
    std::vector<Transform*> chain;
    SceneObject* parent = nullptr;
    for (int i = 0; i < kDepth; ++i) {
        // The first link gets a null parent and becomes the root; each later one hangs below the
        // link made just before it.
        parent = &h.CreateObject("link", parent);
        chain.push_back(&parent->GetTransform());
        chain.back()->SetLocalPosition({1, 0, 0});
        // 100 links of 3.6 degrees make 360, so the unit steps trace a closed polygon.
        chain.back()->SetLocalEulerAngles({0, 0, 3.6f});
    }
    Transform& leaf = *chain.back();
    EXPECT_TRUE(MatchesChain(leaf));
    // A whole turn of 3.6 degree steps: the leaf comes round near the root.
    EXPECT_LT(glm::length(leaf.Position() - chain.front()->Position()), 1.5f);

    // Link 33 is read before the leaf on purpose. After moving link 0 or 5 that read refreshes the
    // upper part alone, and the leaf must then pick up from there. After moving link 99, 50 or 70,
    // link 33 was not affected and only the part below the moved link is out of date.
    for (int moved : {kDepth - 1, kDepth / 2, 0, 70, 5}) {
        chain[moved]->SetLocalPosition(chain[moved]->LocalPosition() + Vec3(0, 0, 1));
        EXPECT_TRUE(MatchesChain(*chain[kDepth / 3])) << "after moving link " << moved;
        EXPECT_TRUE(MatchesChain(leaf)) << "after moving link " << moved;
    }
    // The links turn about z only, so each local step along z is also a world step along z. All
    // five moved links are the leaf or above it, which gives 5.
    EXPECT_NEAR(leaf.Position().z, 5.0f, 1e-3f);
}

TEST(WorldCache, RandomEditsAgreeWithTheParentChain) {
    host::Host h(testing_support::QuietOptions());
    std::vector<Transform*> all;
    for (int i = 0; i < 12; ++i) all.push_back(&h.CreateObject("o" + std::to_string(i)).GetTransform());
    // A fixed seed repeats the same edits on each run, so the step number in a failure message
    // leads back to the same state.
    std::mt19937 rng(16);
    auto pick = [&] { return all[std::uniform_int_distribution<std::size_t>(0, all.size() - 1)(rng)]; };
    // Uniform scales: no skew builds up, so keeping a world pose on
    // re-parenting stays exact and every matrix stays well conditioned.
    std::uniform_real_distribution<float> coord(-3.0f, 3.0f), angle(0.0f, 360.0f), scale(0.8f, 1.25f);
    for (int step = 0; step < 3000; ++step) {
        Transform& t = *pick();
        switch (std::uniform_int_distribution<int>(0, 6)(rng)) {
            case 0: t.SetLocalPosition({coord(rng), coord(rng), coord(rng)}); break;
            case 1: t.SetLocalEulerAngles({angle(rng), angle(rng), angle(rng)}); break;
            case 2: t.SetLocalScale(Vec3(scale(rng))); break;
            case 3: t.SetPosition({coord(rng), coord(rng), coord(rng)}); break;
            case 4: t.SetRotation(host::EulerDegrees({angle(rng), angle(rng), angle(rng)})); break;
            case 5: {
                Transform* p = rng() % 4 == 0 ? nullptr : pick();
                // A parent that is the object itself or lies below it would close a loop, and the
                // recursive reference functions would not end. The break leaves just the switch,
                // so the read below still happens.
                if (p && (p == &t || p->IsChildOf(t))) break;
                t.SetParent(p, rng() % 2 == 0);
                break;
            }
            default: break;  // a read only, below
        }
        // Reads a random transform, not the one just edited. Others stay out of date across
        // several edits, which produces chains that are partly fresh and partly stale.
        ASSERT_TRUE(MatchesChain(*pick())) << "step " << step;
    }
    // Catches what the random reads happened to miss at the end.
    for (const Transform* t : all) EXPECT_TRUE(MatchesChain(*t));
}

}  // namespace
