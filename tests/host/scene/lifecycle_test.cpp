// The component lifecycle order, pinned case by case.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/host.h"
#include "support/quiet_host.h"
#include "support/recording_component.h"

namespace {

using host::Host;
using host::SceneObject;
using testing_support::RecordingComponent;
using Journal = RecordingComponent::Journal;

// Runs short scripted situations on a live host and compares the callbacks that arrive with a
// literal list. A table entry pairs a driver function with its expected journal. Recording
// components push "label.callback" strings, Mark pushes separators and some lambdas push findings
// of their own, all into one ordered vector. The parameterised test gives each entry a fresh
// journal and host, runs it and compares the whole vector. Two plain tests at the end cover host
// shutdown, which needs its own scope, and a throwing callback, which needs a log capture.
constexpr float kFrame = 1.0f / 60.0f;

struct LifecycleCase {
    const char* name;
    // Builds the situation and drives it; everything recorded lands in the journal.
    std::function<void(Host&, Journal&)> run;
    // The complete journal in order, markers included. A missing, extra or misplaced entry fails
    // the case.
    std::vector<std::string> expected;
};

// On an active object outside a batch, OnCreate and OnEnable are already journalled when this
// returns. An action for either callback therefore has to be attached while a ConstructionBatch or
// an inactive object holds them back.
RecordingComponent& Add(SceneObject& object, Journal& journal, const char* label) {
    return object.AddComponent<RecordingComponent>(journal, label);
}

// The prefix keeps separators distinct from callback entries. They show whether a callback ran
// inside the call before the marker or in the frame after it.
void Mark(Journal& journal, const char* text) { journal.push_back(std::string("-- ") + text); }

const LifecycleCase kCases[] = {
    {"InstantiateActive",
     [](Host& h, Journal& j) {
         Add(h.CreateObject("o"), j, "A");
         Mark(j, "frame 1");
         h.RunFrame(kFrame);
         Mark(j, "frame 2");
         h.RunFrame(kFrame);
     },
     {"A.OnCreate", "A.OnEnable", "-- frame 1", "A.OnStart", "A.OnUpdate", "-- frame 2", "A.OnUpdate"}},

    {"InstantiateInactiveCreatesAtFirstActivation",
     [](Host& h, Journal& j) {
         SceneObject& o = h.CreateObject("o");
         // Inactive before the component arrives, so even OnCreate waits and the first frame
         // records nothing. The second activation adds no OnCreate, because that callback comes
         // once per component.
         o.SetActive(false);
         Add(o, j, "A");
         h.RunFrame(kFrame);
         Mark(j, "activate");
         o.SetActive(true);
         Mark(j, "frame");
         h.RunFrame(kFrame);
         Mark(j, "deactivate and reactivate");
         o.SetActive(false);
         o.SetActive(true);
     },
     {"-- activate", "A.OnCreate", "A.OnEnable", "-- frame", "A.OnStart", "A.OnUpdate",
      "-- deactivate and reactivate", "A.OnDisable", "A.OnEnable"}},

    {"DisabledComponentIsCreatedButNotEnabledOrStarted",
     [](Host& h, Journal& j) {
         RecordingComponent* a = nullptr;
         {
             // Holds OnCreate back until the inner scope closes, so SetEnabled(false) takes effect
             // first. Without the batch, Add would journal A.OnEnable at once.
             Host::ConstructionBatch batch(h);
             a = &Add(h.CreateObject("o"), j, "A");
             a->SetEnabled(false);
         }
         h.RunFrame(kFrame);
         Mark(j, "enable");
         a->SetEnabled(true);
         h.RunFrame(kFrame);
     },
     {"A.OnCreate", "-- enable", "A.OnEnable", "A.OnStart", "A.OnUpdate"}},

    {"ConstructionBatchCreatesParentsFirstAfterEverythingExists",
     [](Host& h, Journal& j) {
         // Stays open until the lambda returns, so the callbacks of this case run after both
         // components exist.
         Host::ConstructionBatch batch(h);
         SceneObject& parent = h.CreateObject("parent");
         SceneObject& child = h.CreateObject("child", &parent);
         // The child's component is added first, the parent's OnCreate still runs first.
         Add(child, j, "B");
         // B is already attached when A's OnCreate looks for it, although B's own OnCreate has not
         // run. A is also enabled before B is created: the walk finishes one object before the
         // next.
         Add(parent, j, "A").Inside("OnCreate", [&j, &child](RecordingComponent&) {
             j.push_back(child.GetComponent<RecordingComponent>() ? "A sees B" : "A misses B");
         });
     },
     {"A.OnCreate", "A sees B", "A.OnEnable", "B.OnCreate", "B.OnEnable"}},

    {"DeactivatingInOnCreateStopsTheRestOfTheObject",
     [](Host& h, Journal& j) {
         // Declared outside the inner scope because the batch has to close, and run its callbacks,
         // before the marker is written.
         SceneObject* o = nullptr;
         {
             Host::ConstructionBatch batch(h);
             o = &h.CreateObject("o");
             // Neither A.OnEnable nor B.OnCreate follows the deactivation. On activation A resumes
             // with OnEnable alone, while B still gets both callbacks.
             Add(*o, j, "A").Inside("OnCreate", [](RecordingComponent& a) { a.GetSceneObject().SetActive(false); });
             Add(*o, j, "B");
         }
         Mark(j, "activate");
         o->SetActive(true);
     },
     {"A.OnCreate", "-- activate", "A.OnEnable", "B.OnCreate", "B.OnEnable"}},

    {"DisableInsideUpdateSkipsTheLaterUpdate",
     [](Host& h, Journal& j) {
         SceneObject& o = h.CreateObject("o");
         RecordingComponent& a = Add(o, j, "A");
         RecordingComponent& b = Add(o, j, "B");
         // A warm-up frame gets OnStart out of the way, and the clear leaves just the later
         // updates to compare.
         h.RunFrame(kFrame);
         j.clear();
         // A was added first and updates first, so B loses its update in this same frame.
         a.Inside("OnUpdate", [&b](RecordingComponent&) { b.SetEnabled(false); });
         h.RunFrame(kFrame);
         Mark(j, "re-enable inside A's update");
         a.Inside("OnUpdate", [&b](RecordingComponent&) { b.SetEnabled(true); });
         h.RunFrame(kFrame);
     },
     // Enabled during the update phase: its update comes next frame.
     {"A.OnUpdate", "B.OnDisable", "-- re-enable inside A's update", "A.OnUpdate", "B.OnEnable"}},

    {"EnableInsideOnEnableAndDisableInsideOnEnableAreSynchronous",
     [](Host& h, Journal& j) {
         SceneObject& o = h.CreateObject("o");
         // Keeps OnEnable from running until the action is attached. The recorder writes its entry
         // before running the action, so OnDisable is listed after the OnEnable that caused it.
         o.SetActive(false);
         Add(o, j, "A").Inside("OnEnable", [](RecordingComponent& a) { a.SetEnabled(false); });
         o.SetActive(true);
     },
     {"A.OnCreate", "A.OnEnable", "A.OnDisable"}},

    {"DestroyImmediateDuringUpdate",
     [](Host& h, Journal& j) {
         SceneObject& o1 = h.CreateObject("o1");
         SceneObject& o2 = h.CreateObject("o2");
         RecordingComponent& a = Add(o1, j, "A");
         Add(o2, j, "B");
         h.RunFrame(kFrame);
         j.clear();
         // B is torn down inside A's update, so its two callbacks come at once and its own update
         // for this frame is dropped. The reference to o2 must not be used afterwards.
         a.Inside("OnUpdate", [&h, &o2](RecordingComponent&) { h.DestroyImmediate(o2); });
         h.RunFrame(kFrame);
         Mark(j, "next frame");
         h.RunFrame(kFrame);
     },
     {"A.OnUpdate", "B.OnDisable", "B.OnDestroy", "-- next frame", "A.OnUpdate"}},

    {"DeferredDestroyStaysAliveAndFindableUntilTheEndOfTheFrame",
     [](Host& h, Journal& j) {
         SceneObject& o1 = h.CreateObject("o1");
         SceneObject& o2 = h.CreateObject("o2");
         o2.SetTag("Target");
         RecordingComponent& a = Add(o1, j, "A");
         RecordingComponent& b = Add(o2, j, "B");
         h.RunFrame(kFrame);
         j.clear();
         // Destroy marks the object and leaves the teardown to the end of the frame, so the tag
         // search still returns it here.
         a.Inside("OnUpdate", [&h, &o2, &j](RecordingComponent&) {
             h.Destroy(o2);
             j.push_back(h.FindWithTag("Target") == &o2 && o2.IsAlive() ? "still findable" : "gone");
         });
         // A pending object still gets this frame's update; OnDisable and OnDestroy come after it.
         b.Inside("OnUpdate", [&o2, &j](RecordingComponent&) {
             j.push_back(o2.IsPendingDestroy() ? "pending" : "not pending");
         });
         h.RunFrame(kFrame);
         j.push_back(h.FindWithTag("Target") ? "found after frame" : "not found after frame");
     },
     {"A.OnUpdate", "still findable", "B.OnUpdate", "pending", "B.OnDisable", "B.OnDestroy",
      "not found after frame"}},

    {"ChildrenDeactivateAndReactivateWithTheirParent",
     [](Host& h, Journal& j) {
         SceneObject& parent = h.CreateObject("parent");
         SceneObject& child = h.CreateObject("child", &parent);
         Add(parent, j, "P");
         Add(child, j, "C");
         j.clear();
         parent.SetActive(false);
         // ActiveSelf is the child's own flag, which the parent's change leaves alone.
         // ActiveInHierarchy also takes the ancestors into account.
         j.push_back(child.ActiveSelf() && !child.ActiveInHierarchy() ? "child self-active, not in hierarchy"
                                                                       : "wrong child state");
         // Records nothing while both objects are inactive. No frame follows the reactivation, so
         // no OnStart is expected either.
         h.RunFrame(kFrame);
         parent.SetActive(true);
     },
     {"P.OnDisable", "C.OnDisable", "child self-active, not in hierarchy", "P.OnEnable", "C.OnEnable"}},

    {"DestroyingASubtreeDisablesEverythingBeforeDestroyingAnything",
     [](Host& h, Journal& j) {
         SceneObject& parent = h.CreateObject("parent");
         SceneObject& child = h.CreateObject("child", &parent);
         Add(parent, j, "P");
         Add(child, j, "C");
         SceneObject& hidden = h.CreateObject("hidden", &parent);
         hidden.SetActive(false);
         // Its object is inactive from the start, so this component never had OnCreate and
         // receives neither OnDisable nor OnDestroy.
         Add(hidden, j, "Never");
         j.clear();
         h.DestroyImmediate(parent);
     },
     {"P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}},

    {"ComponentAddedDuringUpdateStartsNextFrame",
     [](Host& h, Journal& j) {
         SceneObject& o = h.CreateObject("o");
         // The action runs once; a second run in the next frame would add another "Late". In that
         // frame the starts come before the updates, which puts Late.OnStart ahead of A.OnUpdate.
         Add(o, j, "A").Inside("OnUpdate", [&j](RecordingComponent& a) {
             a.GetSceneObject().AddComponent<RecordingComponent>(j, "Late");
         });
         h.RunFrame(kFrame);
         Mark(j, "next frame");
         h.RunFrame(kFrame);
     },
     {"A.OnCreate", "A.OnEnable", "A.OnStart", "A.OnUpdate", "Late.OnCreate", "Late.OnEnable", "-- next frame",
      "Late.OnStart", "A.OnUpdate", "Late.OnUpdate"}},

    {"PhysicsStepsRunBeforeUpdateOnceStarted",
     [](Host& h, Journal& j) {
         // Replaces the huge step the test body sets before it runs the case.
         h.Time().SetFixedDeltaTime(0.02f);
         Add(h.CreateObject("o"), j, "A");
         h.RunFrame(0.04f);  // two fixed steps of 0.02 s, before A has started
         Mark(j, "frame 2");
         // 0.04 / 0.02 gives two physics steps, and both come before the update now that A has
         // started.
         h.RunFrame(0.04f);
     },
     {"A.OnCreate", "A.OnEnable", "A.OnStart", "A.OnUpdate", "-- frame 2", "A.OnPhysicsStep", "A.OnPhysicsStep",
      "A.OnUpdate"}},

    {"DestroyingAComponentAloneLeavesItsObject",
     [](Host& h, Journal& j) {
         SceneObject& o = h.CreateObject("o");
         RecordingComponent& a = Add(o, j, "A");
         Add(o, j, "B");
         j.clear();
         // The component is merely marked here. No frame has run yet, so A still gets its OnStart
         // and OnUpdate before it goes.
         h.Destroy(a);
         j.push_back(a.IsAlive() ? "alive until end of frame" : "dead at once");
         h.RunFrame(kFrame);
         j.push_back(o.ComponentCount() == 1 ? "one left" : "wrong count");
     },
     {"alive until end of frame", "A.OnStart", "B.OnStart", "A.OnUpdate", "B.OnUpdate", "A.OnDisable",
      "A.OnDestroy", "one left"}},
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a failing parameter
// instead of the raw bytes of the struct.
void PrintTo(const LifecycleCase& c, std::ostream* out) { *out << c.name; }

class LifecycleOrder : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(LifecycleOrder, CallbacksArriveInThisOrder) {
    Journal journal;  // outlives the host, whose shutdown still records
    Host h(testing_support::QuietOptions());
    // No physics steps unless a case asks for them.
    h.Time().SetFixedDeltaTime(1000.0f);
    GetParam().run(h, journal);
    // Compared while the host is still alive, so the shutdown callbacks are not part of the
    // expected lists.
    EXPECT_EQ(journal, GetParam().expected);
}

// The case name becomes part of the test name, so names in the table must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, LifecycleOrder, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Lifecycle, HostShutdownDisablesAndDestroysEverything) {
    Journal journal;
    {
        Host h(testing_support::QuietOptions());
        Add(h.CreateObject("o"), journal, "A");
        h.RunFrame(kFrame);
        // Drops the creation and frame entries; what follows comes from the host's destructor at
        // the closing brace.
        journal.clear();
    }
    EXPECT_EQ(journal, (Journal{"A.OnDisable", "A.OnDestroy"}));
}

TEST(Lifecycle, AnExceptionInACallbackIsLoggedAndTheFrameGoesOn) {
    Journal journal;
    Host h(testing_support::QuietOptions());
    auto capture = h.Log().StartCapture();
    SceneObject& o = h.CreateObject("thrower");
    Add(o, journal, "A").Inside("OnUpdate", [](RecordingComponent&) { throw std::runtime_error("boom"); });
    Add(o, journal, "B");
    h.RunFrame(kFrame);
    EXPECT_TRUE(capture->Contains(host::LogLevel::Error, "RecordingComponent.OnUpdate on 'thrower' threw: boom"));
    // B updates after A, so finding its entry shows that the frame carried on past the exception.
    EXPECT_NE(std::find(journal.begin(), journal.end(), "B.OnUpdate"), journal.end());
}

}  // namespace
