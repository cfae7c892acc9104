// Scene objects: transforms, hierarchy, tags, layers and queries.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include <glm/gtc/epsilon.hpp>

#include "host/host.h"
#include "support/quiet_host.h"

namespace {

using host::Quat;
using host::SceneObject;
using host::Vec3;

// Exercises transforms, hierarchy, layers and queries on live scene objects. The two empty
// component types have no behaviour and just give lookups different types to tell apart. Positions
// are compared with a tolerance, while identities, orders and counts are compared exactly. Refused
// operations are checked by the exception they throw or, inside a callback, by the error the host
// logs. The last test applies a table of changes to one host, so its entries build on each other.
class Probe : public host::Component {};
class OtherProbe : public host::Component {};

// Each axis may differ by up to 1e-4, which absorbs the rounding of rotations. The message prints
// both vectors because the combined boolean would not show which axis is off.
void ExpectNear(Vec3 actual, Vec3 expected) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(actual, expected, 1e-4f)))
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", " << expected.y
        << ", " << expected.z << ")";
}

TEST(Transform, WorldAndLocalFollowTheParentChain) {
    host::Host h(testing_support::QuietOptions());
    SceneObject& parent = h.CreateObject("parent");
    SceneObject& child = h.CreateObject("child", &parent);
    host::Transform& p = parent.GetTransform();
    host::Transform& c = child.GetTransform();
    p.SetLocalPosition({10, 0, 0});
    p.SetLocalRotation(host::EulerDegrees({0, 0, 90}));  // x axis turns into y
    p.SetLocalScale({2, 2, 2});
    c.SetLocalPosition({1, 0, 0});

    // Scale, then rotate, then translate: (1,0,0) becomes (2,0,0), turns into (0,2,0), and adding
    // (10,0,0) gives (10,2,0).
    ExpectNear(c.Position(), {10, 2, 0});
    ExpectNear(c.LossyScale(), {2, 2, 2});
    // (0,1,0) scales to (0,2,0), turns to (-2,0,0) and lands on (8,0,0). The next line runs the
    // same steps backwards.
    ExpectNear(p.TransformPoint({0, 1, 0}), {8, 0, 0});
    ExpectNear(p.InverseTransformPoint({8, 0, 0}), {0, 1, 0});

    // The world offset from the parent is (0,4,0). Turning it back by 90 degrees gives (4,0,0),
    // and dividing by the scale of 2 gives the local (2,0,0).
    c.SetPosition({10, 4, 0});
    ExpectNear(c.LocalPosition(), {2, 0, 0});

    // Re-parenting to the root keeps the world pose by default.
    c.SetParent(nullptr);
    ExpectNear(c.Position(), {10, 4, 0});
    ExpectNear(c.LossyScale(), {2, 2, 2});
    EXPECT_EQ(c.Parent(), nullptr);
    EXPECT_EQ(parent.ChildCount(), 0u);

    // With false the local values are kept instead of the world pose. At the root the local
    // position was (10,4,0), and the same numbers are now read relative to p.
    c.SetParent(&p, false);
    ExpectNear(c.LocalPosition(), {10, 4, 0});
    EXPECT_EQ(p.Find("child"), &c);
    // c is a child of p here, so accepting this would close a cycle in the hierarchy.
    EXPECT_THROW(p.SetParent(&c), host::HostError);
}

class AdoptsOnDestroy : public host::Component {
public:
    // Must be set before the object is destroyed, since OnDestroy dereferences it without a check.
    host::SceneObject* orphan = nullptr;

protected:
    // The host refuses, and logs what escapes the callback.
    void OnDestroy() override { orphan->GetTransform().SetParent(&GetTransform()); }
};

TEST(Transform, AParentInTheMiddleOfItsDestructionTakesNoNewChildren) {
    host::Host h(testing_support::QuietOptions());
    SceneObject& dying = h.CreateObject("dying");
    SceneObject& orphan = h.CreateObject("orphan");
    AdoptsOnDestroy& adopter = dying.AddComponent<AdoptsOnDestroy>();
    adopter.orphan = &orphan;
    // A Ref turns false once its object is destroyed, so the orphan's survival can be tested
    // before anything reads the orphan itself.
    host::Ref<SceneObject> orphanRef(orphan);
    auto capture = h.Log().StartCapture();
    // Runs OnDestroy within the call, so the checks can follow without a frame. The capture has to
    // be started before it.
    h.DestroyImmediate(dying);
    EXPECT_TRUE(orphanRef) << "the orphan stays out of the dying subtree";
    EXPECT_EQ(orphan.Parent(), nullptr);
    EXPECT_TRUE(capture->Contains(host::LogLevel::Error,
                                  "AdoptsOnDestroy.OnDestroy on 'dying' threw: SetParent: the new parent is being destroyed"));
}

TEST(Transform, EulerAnglesRoundTrip) {
    for (Vec3 angles : {Vec3(0, 0, 0), Vec3(30, 45, 60), Vec3(0, 270, 0), Vec3(10, 0, 350)}) {
        const Quat q = host::EulerDegrees(angles);
        const Quat back = host::EulerDegrees(host::ToEulerDegrees(q));
        // A quaternion and its negative describe the same rotation, so the dot product may be 1 or
        // -1. Comparing rotations also allows the angles to come back as a different but
        // equivalent triple.
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f);
    }
}

TEST(SceneObject, LayersAreLimitedToThirtyTwo) {
    host::Host h(testing_support::QuietOptions());
    SceneObject& o = h.CreateObject("o");
    // 31 is the highest valid layer; the two refused values lie just outside the range 0 to 31.
    o.SetLayer(31);
    EXPECT_EQ(o.Layer(), 31);
    EXPECT_THROW(o.SetLayer(32), host::HostError);
    EXPECT_THROW(o.SetLayer(-1), host::HostError);
}

TEST(SceneObject, ComponentLookupsOnSelfChildrenAndParents) {
    host::Host h(testing_support::QuietOptions());
    SceneObject& root = h.CreateObject("root");
    SceneObject& middle = h.CreateObject("middle", &root);
    SceneObject& leaf = h.CreateObject("leaf", &middle);
    // Added before the middle object's probe, so the expected order below can come from the
    // hierarchy and not from the order of creation.
    Probe& leafProbe = leaf.AddComponent<Probe>();
    Probe& middleProbe = middle.AddComponent<Probe>();
    OtherProbe& rootOther = root.AddComponent<OtherProbe>();

    EXPECT_EQ(root.GetComponent<Probe>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Probe>(), &middleProbe) << "depth first, parents before children";
    EXPECT_EQ(root.GetComponentsInChildren<Probe>(), (std::vector<Probe*>{&middleProbe, &leafProbe}));
    EXPECT_EQ(leaf.GetComponentInParent<OtherProbe>(), &rootOther);
    EXPECT_EQ(leaf.GetComponentInParent<Probe>(), &leafProbe) << "the object itself comes first";

    // Takes the leaf out of the active hierarchy as well, which is why both probes vanish from the
    // default search and return when inactive objects are included.
    middle.SetActive(false);
    EXPECT_EQ(root.GetComponentsInChildren<Probe>(), std::vector<Probe*>{});
    EXPECT_EQ(root.GetComponentsInChildren<Probe>(true).size(), 2u);
    EXPECT_EQ(leaf.GetComponentInParent<Probe>(), nullptr) << "inactive objects are skipped";
    EXPECT_EQ(leaf.GetComponentInParent<Probe>(true), &leafProbe);
    EXPECT_EQ(leaf.GetComponentInParent<OtherProbe>(), &rootOther) << "the active root still counts";
}

TEST(HostQueries, TagsAndComponentsAcrossScenesInADocumentedOrder) {
    host::Host h(testing_support::QuietOptions());
    h.Scenes().SetBuildList({{0, "Scenes/A.json"}, {1, "Scenes/B.json"}});
    h.Scenes().RegisterContent("Scenes/A.json", [](host::Host& host, host::Scene&) {
        SceneObject& a = host.CreateObject("a1");
        a.SetTag("Cube");
        a.AddComponent<Probe>();
        SceneObject& child = host.CreateObject("a2", &a);
        child.SetTag("Cube");
        child.AddComponent<Probe>();
    });
    h.Scenes().RegisterContent("Scenes/B.json", [](host::Host& host, host::Scene&) {
        SceneObject& b = host.CreateObject("b1");
        b.SetTag("Cube");
        b.AddComponent<Probe>();
        SceneObject& hidden = host.CreateObject("b2");
        hidden.SetTag("Cube");
        hidden.AddComponent<Probe>();
        // b2 keeps its tag and component but is skipped by searches that leave out inactive
        // objects.
        hidden.SetActive(false);
    });
    h.Scenes().LoadSceneAsync("Scenes/A.json");
    // A load completes at the end of a frame, so each request needs one before its objects can be
    // found.
    h.RunFrame(0.016f);
    h.Scenes().LoadSceneAsync("Scenes/B.json", host::LoadSceneMode::Additive);
    h.RunFrame(0.016f);
    SceneObject& survivor = h.CreateObject("survivor");
    survivor.SetTag("Cube");
    // Moves the object from the active scene A to the persistent scene, whose objects come last in
    // a search. That places it after b1.
    h.Scenes().MarkPersistent(survivor);

    std::vector<std::string> names;
    for (SceneObject* o : h.FindAllWithTag("Cube")) names.push_back(o->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"a1", "a2", "b1", "survivor"}));
    EXPECT_EQ(h.FindWithTag("Cube")->Name(), "a1");
    EXPECT_EQ(h.FindWithTag("Nothing"), nullptr);
    // a1, a2 and b1 carry active probes, which makes three; b2 is the fourth once inactive objects
    // count. The survivor has none.
    EXPECT_EQ(h.FindComponents<Probe>().size(), 3u);
    EXPECT_EQ(h.FindComponents<Probe>(true).size(), 4u);
    EXPECT_EQ(h.FindComponents<Probe>(true).back()->GetSceneObject().Name(), "b2");
}

}  // namespace

namespace {

// What a search of the scenes finds can only change with the hierarchy
// version: every change that can alter a search's result moves it, and
// moving objects or reading the scenes does not.
TEST(HostQueries, TheHierarchyVersionMovesWithEveryChangeASearchCouldSee) {
    host::Host h(testing_support::QuietOptions());
    SceneObject& a = h.CreateObject("a");
    SceneObject& b = h.CreateObject("b");
    struct Case {
        const char* change;
        std::function<void()> apply;
        bool moves;
    };
    // The order matters: "the same tag again" relies on the entry before it, and ComponentAt(0) on
    // the probe added in the second entry. The entry that destroys b has to stay last.
    const Case cases[] = {
        {"an object created", [&] { h.CreateObject("c", &a); }, true},
        {"a component added", [&] { b.AddComponent<Probe>(); }, true},
        {"a tag set", [&] { b.SetTag("Wall"); }, true},
        {"the same tag again", [&] { b.SetTag("Wall"); }, false},
        {"deactivated", [&] { b.SetActive(false); }, true},
        {"activated", [&] { b.SetActive(true); }, true},
        {"re-parented", [&] { b.GetTransform().SetParent(&a.GetTransform()); }, true},
        {"a component destroyed", [&] { h.DestroyImmediate(b.ComponentAt(0)); }, true},
        {"moved, turned, scaled",
         [&] {
             b.GetTransform().SetPosition(Vec3(1, 2, 3));
             b.GetTransform().SetLocalEulerAngles(Vec3(0, 0, 10));
             b.GetTransform().SetLocalScale(Vec3(2.0f));
         },
         false},
        {"searched", [&] { (void)h.FindAllWithTag("Wall"); (void)h.FindComponents<Probe>(); }, false},
        {"destroyed at the end of a frame", [&] { h.Destroy(b); h.RunFrame(1.0f / 60.0f); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // Read afresh for each entry, so a change is judged apart from those before it.
        const std::uint64_t before = h.HierarchyVersion();
        c.apply();
        // Tests whether the version differs, not by how much, so one change may move it several
        // times.
        EXPECT_EQ(h.HierarchyVersion() != before, c.moves);
    }
}

}  // namespace
