/*
 * Checks four kinds of helper against a running host: components that act at a chosen moment, one
 * that destroys its own object, surrogates that own routines, and an adapter that passes trigger
 * contacts to listeners. The tests drive time by hand with RunFrame, so results depend on how many
 * frames ran and on the order in which components were added. Probe components and coroutines
 * write into lists and counters held by the test, which are compared afterwards. Scene loads and
 * host shutdown serve to end lifetimes at a known point.
 */
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../framework_fixture.h"
#include "framework/utility/component_surrogates.h"
#include "framework/utility/destroy_on_init.h"
#include "framework/utility/init_action_component.h"
#include "framework/utility/routine_extensions.h"
#include "framework/utility/trigger_event_adapter.h"
#include "host/physics/collider.h"
#include "host/tasks/task.h"

namespace {

using namespace Lumfield::Ostrel::Common::Utility;
using framework_testing::FrameworkTest;

constexpr float kFrame = 0.02f;  // one physics step per frame

class CountingAction final : public InitActionComponent {
public:
    CountingAction(ComponentInitEventType time, int* count) : InitActionComponent(time), count_(count) {}

protected:
    void PerformAction() override { ++*count_; }

private:
    int* count_;
};

// The act-at-a-moment rules: the action count after each step.
enum class Step { Add, AddInactive, Frame, Disable, Enable, Deactivate, Activate, Cycle3 };

// One scripted run: steps and counts pair up by position, so both lists need the same length. In
// {Add, Frame, Cycle3, Frame} with {1, 1, 1, 1} the action fires during Add and not again.
struct MomentCase {
    const char* what;
    ComponentInitEventType time;
    std::vector<Step> steps;
    std::vector<int> counts;  // after each step
};
void PrintTo(const MomentCase& c, std::ostream* os) { *os << c.what; }

class InitActionTest : public FrameworkTest, public ::testing::WithParamInterface<MomentCase> {};

TEST_P(InitActionTest, ActsAtItsMoment) {
    const MomentCase& c = GetParam();
    int count = 0;
    host::SceneObject& object = Host().CreateObject("Actor");
    // Null until an add step has run, so a case needs Add or AddInactive before it disables,
    // enables or cycles.
    CountingAction* action = nullptr;
    std::vector<int> counts;
    for (Step step : c.steps) {
        switch (step) {
            case Step::Add: action = &object.AddComponent<CountingAction>(c.time, &count); break;
            case Step::AddInactive:
                object.SetActive(false);
                action = &object.AddComponent<CountingAction>(c.time, &count);
                break;
            case Step::Frame: Host().RunFrame(kFrame); break;
            case Step::Disable: action->SetEnabled(false); break;
            case Step::Enable: action->SetEnabled(true); break;
            case Step::Deactivate: object.SetActive(false); break;
            case Step::Activate: object.SetActive(true); break;
            case Step::Cycle3:
                // Three off-on pairs with no frame between them; an action tied to enabling
                // therefore gains 3, from 1 to 4 in the AtEnable case.
                for (int i = 0; i < 3; ++i) {
                    action->SetEnabled(false);
                    action->SetEnabled(true);
                }
                break;
        }
        counts.push_back(count);
    }
    EXPECT_EQ(counts, c.counts) << c.what;
}

using enum Step;
using enum ComponentInitEventType;

// The waiting cases show that a missed first frame is not lost. With the component disabled, Add,
// Disable, Frame and Enable leave the count at 0, the next Frame makes it 1 and the last one
// leaves it there. Enabling alone does not fire the action; it takes a frame afterwards.
INSTANTIATE_TEST_SUITE_P(
    Moments, InitActionTest,
    ::testing::Values(
        MomentCase{"creation acts once, at once", AtCreation, {Add, Frame, Cycle3, Frame}, {1, 1, 1, 1}},
        MomentCase{"creation of an inactive object waits for activation",
                   AtCreation,
                   {AddInactive, Frame, Activate, Deactivate, Activate},
                   {0, 0, 1, 1, 1}},
        MomentCase{"enable acts at every enable", AtEnable, {Add, Frame, Cycle3, Deactivate, Activate},
                   {1, 1, 4, 4, 5}},
        MomentCase{"first frame acts once, in the first frame", AtFirstFrame, {Add, Frame, Frame, Cycle3, Frame},
                   {0, 1, 1, 1, 1}},
        MomentCase{"first frame waits while deactivated", AtFirstFrame, {Add, Deactivate, Frame, Frame, Activate, Frame},
                   {0, 0, 0, 0, 0, 1}},
        MomentCase{"first frame waits while disabled", AtFirstFrame, {Add, Disable, Frame, Enable, Frame, Frame},
                   {0, 0, 0, 0, 1, 1}}));

TEST(InitActionDefaultsTest, BothComponentsDefaultToTheFirstFrame) {
    int count = 0;
    EXPECT_EQ(CountingAction(AtFirstFrame, &count).ActionTime(), AtFirstFrame);
    EXPECT_EQ(DestroyOnInit().ActionTime(), AtFirstFrame);
    EXPECT_FALSE(DestroyOnInit().Immediate());
    EXPECT_EQ(EnumValueName(AtEnable), "AtEnable");
}

// Sees whether its object is still there in the rest of the frame.
struct AliveProbe final : host::Component {
    std::vector<std::string>* seen;
    explicit AliveProbe(std::vector<std::string>* s) : seen(s) {}
    void OnUpdate() override { seen->push_back(GetSceneObject().IsAlive() ? "alive" : "gone"); }
};

class DestroyOnInitTest : public FrameworkTest {};

TEST_F(DestroyOnInitTest, DeferredDestructionKeepsTheObjectForTheRestOfTheFrame) {
    std::vector<std::string> seen;
    host::SceneObject& arrow = Host().CreateObject("Tutorial Arrow");
    arrow.AddComponent<DestroyOnInit>(false);
    arrow.AddComponent<AliveProbe>(&seen);
    // A Ref turns false once its object is destroyed, so it can still be asked after the frame,
    // when the plain reference arrow can no longer be used.
    const host::Ref<host::SceneObject> handle(&arrow);
    Host().RunFrame(kFrame);
    // Exactly one entry: the probe still got its update in the frame that requested the
    // destruction, and found the object alive.
    EXPECT_EQ(seen, (std::vector<std::string>{"alive"}));
    EXPECT_FALSE(handle);
    EXPECT_EQ(Warnings(), (std::vector<std::string>{"DestroyOnInit: calling Destroy on Tutorial Arrow gameObject."}));
}

TEST_F(DestroyOnInitTest, ImmediateDestructionHappensAtTheChosenMoment) {
    std::vector<std::string> seen;
    host::SceneObject& arrow = Host().CreateObject("Tutorial Arrow");
    const host::Ref<host::SceneObject> handle(&arrow);
    arrow.AddComponent<AliveProbe>(&seen);
    // Destroys the object inside AddComponent itself, so neither the returned reference nor arrow
    // may be used from here on, and the probe had to be added earlier.
    arrow.AddComponent<DestroyOnInit>(true, AtCreation);
    EXPECT_FALSE(handle);
    Host().RunFrame(kFrame);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(Warnings(),
              (std::vector<std::string>{"DestroyOnInit: calling DestroyImmediate on Tutorial Arrow gameObject."}));
}

// --- surrogates and routines -----------------------------------------------

host::Task<void> CountFrames(std::shared_ptr<int> counter) {
    // Does not finish by itself; it runs until it is stopped or its owner goes. The increment
    // comes before the wait, so the counter reads 1 as soon as the routine starts and gains 1
    // whenever a frame resumes it. The coroutine holds its own shared pointer, which keeps the
    // counter valid whichever of test and routine ends first.
    for (;;) {
        ++*counter;
        co_await host::NextFrame();
    }
}

class SurrogateTest : public FrameworkTest {
protected:
    SurrogateTest() {
        Host().Scenes().SetBuildList({{0, "Scenes/A"}, {1, "Scenes/B"}});
        Host().Scenes().RegisterContent("Scenes/A", [](host::Host&, host::Scene&) {});
        Host().Scenes().RegisterContent("Scenes/B", [](host::Host&, host::Scene&) {});
        Load("Scenes/A");
    }
    void Load(const char* path) {
        auto operation = Host().Scenes().LoadSceneAsync(path);
        // One frame completes the load. Running routines see that frame too, so a test that counts
        // steps must include one for each Load.
        Host().RunFrame(kFrame);
        ASSERT_TRUE(operation->IsDone() && operation->Succeeded());
    }
};

TEST_F(SurrogateTest, TheGlobalSurrogateIsOneInstanceAcrossScenesTheSceneOneIsPerScene) {
    GlobalComponentSurrogate* global = GlobalComponentSurrogate::Instance();
    SceneComponentSurrogate* sceneA = SceneComponentSurrogate::Instance();
    ASSERT_NE(global, nullptr);
    ASSERT_NE(sceneA, nullptr);
    EXPECT_EQ(GlobalComponentSurrogate::Instance(), global);
    EXPECT_EQ(SceneComponentSurrogate::Instance(), sceneA);
    // Taken before the load, because the raw pointer sceneA dangles once its scene is gone.
    const host::Ref<SceneComponentSurrogate> oldScene(sceneA);
    Load("Scenes/B");
    EXPECT_EQ(GlobalComponentSurrogate::Instance(), global);
    EXPECT_FALSE(oldScene);  // went with its scene
    SceneComponentSurrogate* sceneB = SceneComponentSurrogate::Instance();
    ASSERT_NE(sceneB, nullptr);
    EXPECT_EQ(sceneB->GetSceneObject().GetScene().Path(), "Scenes/B");
    EXPECT_TRUE(global->GetSceneObject().GetScene().IsPersistent());
}

TEST_F(SurrogateTest, GlobalRoutinesSurviveSceneLoadsSceneRoutinesStopWithTheirScene) {
    auto globalCount = std::make_shared<int>(0);
    auto sceneCount = std::make_shared<int>(0);
    const host::RoutineHandle global = Extensions::StartRoutineInGlobalSurrogate(CountFrames(globalCount));
    const host::RoutineHandle scene = Extensions::StartRoutineInSceneSurrogate(CountFrames(sceneCount));
    EXPECT_EQ(*globalCount, 1);  // the first step ran inside the call
    Host().RunFrames(2, kFrame);
    EXPECT_EQ(*globalCount, 3);
    EXPECT_EQ(*sceneCount, 3);
    // The load counts as a frame for both routines: the scene routine takes its last step in it,
    // going from 3 to 4, before its scene goes away.
    Load("Scenes/B");
    Host().RunFrames(2, kFrame);
    EXPECT_TRUE(global.IsRunning());
    EXPECT_FALSE(scene.IsRunning());
    // 1 at the start, 2 frames, 1 for the load and 2 more frames make 6.
    EXPECT_EQ(*globalCount, 6);
    EXPECT_EQ(*sceneCount, 4);
    Extensions::StopRoutineInGlobalSurrogate(global);
    Extensions::StopRoutineInSceneSurrogate(scene);  // ended already: ignored
    Host().RunFrame(kFrame);
    EXPECT_EQ(*globalCount, 6);
}

TEST_F(SurrogateTest, RoutinesOnAChosenComponent) {
    auto count = std::make_shared<int>(0);
    host::SceneObject& object = Host().CreateObject("Runner");
    // The list is null because this probe serves only as an owner. Disabling it before a frame
    // runs keeps OnUpdate from writing through that pointer.
    host::Component& owner = object.AddComponent<AliveProbe>(nullptr);
    owner.SetEnabled(false);  // routines need an active object, not an enabled component
    const host::RoutineHandle handle = Extensions::StartRoutineIn(CountFrames(count), owner);
    Host().RunFrame(kFrame);
    EXPECT_EQ(*count, 2);
    Extensions::StopRoutineIn(handle, owner);
    Host().RunFrame(kFrame);
    EXPECT_EQ(*count, 2);
    EXPECT_FALSE(handle.IsRunning());
}

// Asks for the surrogates while the host is torn down.
struct ShutdownProbe final : host::Component {
    std::vector<std::string>* seen;
    explicit ShutdownProbe(std::vector<std::string>* s) : seen(s) {}
    void OnDestroy() override {
        seen->push_back(GlobalComponentSurrogate::Instance() ? "global" : "no global");
        seen->push_back(SceneComponentSurrogate::Instance() ? "scene" : "no scene");
        auto count = std::make_shared<int>(0);
        seen->push_back(Extensions::StartRoutineInGlobalSurrogate(CountFrames(count)).IsRunning() ? "started"
                                                                                                : "not started");
    }
};

TEST(SurrogateShutdownTest, NoInstanceIsHandedOutWhileTheHostShutsDown) {
    std::vector<std::string> seen;
    {
        // The inner scope ends the host's life before the final check, and seen is declared
        // outside it because the probe writes there during destruction.
        host::Host host(framework_testing::QuietOptions());
        host.CreateObject("Probe").AddComponent<ShutdownProbe>(&seen);
        // Shows that a surrogate could be had while the host was running, so the later "no global"
        // comes from the shutdown.
        ASSERT_NE(GlobalComponentSurrogate::Instance(), nullptr);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"no global", "no scene", "not started"}));
}

// --- trigger relay ---------------------------------------------------------

class TriggerEventAdapterTest : public FrameworkTest {
protected:
    // Sets up a trigger zone at its default position and a plain box 5 units along x, too far away
    // to touch. Tests move the visitor to 0.5, where the boxes overlap, and back to 5.
    TriggerEventAdapterTest() {
        host::SceneObject& zone = Host().CreateObject("Zone");
        zone.AddComponent<host::BoxCollider>(host::Vec3(1.0f)).SetTrigger(true);
        adapter = &zone.AddComponent<TriggerEventAdapter>();
        host::SceneObject& visitor = Host().CreateObject("Visitor");
        visitor.GetTransform().SetPosition({5, 0, 0});
        visitorCollider = &visitor.AddComponent<host::BoxCollider>(host::Vec3(1.0f));
    }
    void MoveVisitor(host::Vec3 to) { visitorCollider->GetTransform().SetPosition(to); }

    TriggerEventAdapter* adapter = nullptr;
    host::BoxCollider* visitorCollider = nullptr;
};

TEST_F(TriggerEventAdapterTest, RelaysEnterStayAndExitWithTheOtherCollider) {
    std::vector<std::string> calls;
    auto record = [&](const char* what) {
        // The inner lambda copies the pointer what, since the parameter of record is gone by the
        // time a contact arrives; calls is shared by reference, so all three events land in one
        // list in order.
        return [&calls, what](host::Collider* other) { calls.push_back(std::string(what) + " " + other->ObjectName()); };
    };
    adapter->onTriggerEnter.AddListener(record("enter"));
    adapter->onTriggerStay.AddListener(record("stay"));
    adapter->onTriggerExit.AddListener(record("exit"));
    Host().RunFrame(kFrame);
    MoveVisitor({0.5f, 0, 0});
    // The first of these frames gives the enter and the other two a stay each. The frame before
    // the move gave nothing, as the boxes were apart.
    Host().RunFrames(3, kFrame);
    MoveVisitor({5, 0, 0});
    Host().RunFrame(kFrame);
    EXPECT_EQ(calls, (std::vector<std::string>{"enter Visitor", "stay Visitor", "stay Visitor", "exit Visitor"}));
}

TEST_F(TriggerEventAdapterTest, AnEventWithoutListenersIgnoresItsContacts) {
    int exits = 0;
    // Only the exit event has a listener, so the enter and stay contacts of the next two frames
    // must pass without an error.
    adapter->onTriggerExit.AddListener([&](host::Collider*) { ++exits; });
    MoveVisitor({0.5f, 0, 0});
    Host().RunFrames(2, kFrame);
    MoveVisitor({5, 0, 0});
    Host().RunFrame(kFrame);
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
