// The frame lists: which components each frame callback goes to, and what a
// renderer draws, kept up to date without walking the scenes. They must agree
// with a walk of the scenes after any sequence of changes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/render/light.h"
#include "host/render/mesh_renderer.h"
#include "host/ui/canvas.h"
#include "host/ui/graphic.h"
#include "support/quiet_host.h"

namespace {

using host::Component;
using host::Host;
using host::SceneObject;

// Serves as both the frame length and the fixed physics step, so a frame is worth one step and the
// tests can predict exact counts.
constexpr float kFrame = 1.0f / 60.0f;

// Overrides no callback: it waits to start like any other component but must never be on the
// update or physics step list.
class Idle : public Component {};

class Updater : public Component {
public:
    int updates = 0;

protected:
    void OnUpdate() override { ++updates; }
};

// Overrides in a private section: still an updater.
class PrivateUpdater final : public Component {
public:
    int updates = 0;

private:
    // Code outside the class cannot name this override, so the host has to recognise it without
    // access to the member.
    void OnUpdate() override { ++updates; }
};

// Takes its base's override.
class DerivedUpdater final : public Updater {};

class Stepper final : public Component {
public:
    int steps = 0;

protected:
    void OnPhysicsStep() override { ++steps; }
};

// Has a start callback of its own, but that is not what puts it on the starting list: every
// component that has not started is there.
class Starter final : public Component {
public:
    int starts = 0;

protected:
    void OnStart() override { ++starts; }
};

// The test's own statement of which types update, kept apart from the way the host finds out. The
// first cast also covers DerivedUpdater through its base, while PrivateUpdater is unrelated and
// needs its own. A new updating type used in the random test has to be added here, or the lists
// will seem wrong.
bool TakesUpdate(const Component* c) {
    return dynamic_cast<const Updater*>(c) || dynamic_cast<const PrivateUpdater*>(c);
}

// Every component a frame would call, found by walking the scenes.
std::vector<Component*> WalkEnabled(const Host& host) {
    std::vector<Component*> out;
    // The order of this walk matters as much as its content: the lists are compared with it
    // element by element.
    for (Component* c : host.FindComponents<Component>())
        if (c->IsActiveAndEnabled()) out.push_back(c);
    return out;
}

// Keeps the components that are a T and pass the test, in the order of the walk. The predicate
// receives a T*, already cast and not null.
template <class T, class Keep>
std::vector<T*> Filter(const std::vector<Component*>& all, Keep keep) {
    std::vector<T*> out;
    for (Component* c : all)
        if (auto* t = dynamic_cast<T*>(c); t && keep(t)) out.push_back(t);
    return out;
}

// Compares every list with a filtered walk, so a missing, extra, doubled or misplaced entry fails.
// The checks are EXPECTs: one call reports all the lists that differ, and the caller has to look
// for failures itself.
void ExpectListsMatchTheScenes(const Host& host, const std::string& context) {
    SCOPED_TRACE(context);
    const host::FrameLists& lists = host.Frame();
    const std::vector<Component*> all = WalkEnabled(host);
    // Generic, so that the same lambda accepts each pointer type Filter passes to it.
    auto any = [](const auto*) { return true; };
    EXPECT_EQ(lists.Updating().ToVector(), Filter<Component>(all, TakesUpdate));
    EXPECT_EQ(lists.PhysicsStepping().ToVector(),
              Filter<Component>(all, [](const Component* c) {
                  // Both conditions count: being a Stepper puts a component on the list, and a
                  // pause takes it off even while it stays enabled.
                  return dynamic_cast<const Stepper*>(c) != nullptr && !c->PhysicsStepsPaused();
              }));
    EXPECT_EQ(lists.Starting().ToVector(),
              Filter<Component>(all, [](const Component* c) { return !c->HasStarted(); }));
    EXPECT_EQ(lists.Renderers().ToVector(), Filter<host::MeshRenderer>(all, any));
    EXPECT_EQ(lists.Canvases().ToVector(), Filter<host::Canvas>(all, any));
    EXPECT_EQ(lists.Graphics().ToVector(), Filter<host::Graphic>(all, any));
    // A label is also a graphic, so it is expected on this list and on the one above.
    EXPECT_EQ(lists.TextLabels().ToVector(), Filter<host::TextLabel>(all, any));
    EXPECT_EQ(lists.Lights().ToVector(), Filter<host::Light>(all, any));
}

TEST(FrameLists, OnlyTypesThatOverrideACallbackAreOnItsList) {
    Host h(testing_support::QuietOptions());
    // Ties the physics step to the frame length, on which the step count at the end of the test
    // depends.
    h.Time().SetFixedDeltaTime(kFrame);
    SceneObject& o = h.CreateObject("o");
    o.AddComponent<Idle>();
    auto& updater = o.AddComponent<Updater>();
    auto& hidden = o.AddComponent<PrivateUpdater>();
    auto& derived = o.AddComponent<DerivedUpdater>();
    auto& stepper = o.AddComponent<Stepper>();
    auto& starter = o.AddComponent<Starter>();
    o.AddComponent<host::MeshRenderer>();

    EXPECT_EQ(h.Frame().Updating().ToVector(), (std::vector<Component*>{&updater, &hidden, &derived}));
    EXPECT_EQ(h.Frame().PhysicsStepping().ToVector(), (std::vector<Component*>{&stepper}));
    // Includes Idle and the mesh renderer, which have no start callback in this test.
    EXPECT_EQ(h.Frame().Starting().size(), o.ComponentCount()) << "every new component waits to start";
    EXPECT_EQ(h.Frame().Renderers().size(), 1u);

    // In the first frame the physics step comes before the components start, so it passes the
    // stepper by, while the update comes after and counts. Two frames thus give two updates but
    // one step.
    h.RunFrames(2, kFrame);
    EXPECT_TRUE(h.Frame().Starting().empty());
    for (std::size_t i = 0; i < o.ComponentCount(); ++i) EXPECT_TRUE(o.ComponentAt(i).HasStarted());
    EXPECT_EQ(starter.starts, 1);
    EXPECT_EQ(updater.updates, 2);
    EXPECT_EQ(hidden.updates, 2);
    EXPECT_EQ(derived.updates, 2);
    EXPECT_EQ(stepper.steps, 1) << "the first step came before it started";
}

// A component whose physics steps are paused leaves their list and gets no
// step, but stays enabled; the pause holds across disabling, and it takes
// its place in order again when it resumes.
TEST(FrameLists, PausedPhysicsStepsLeaveTheListUntilResumed) {
    Host h(testing_support::QuietOptions());
    h.Time().SetFixedDeltaTime(kFrame);
    SceneObject& o = h.CreateObject("o");
    auto& first = o.AddComponent<Stepper>();
    auto& second = o.AddComponent<Stepper>();
    auto& updater = o.AddComponent<Updater>();
    // Both steppers miss the step of the first frame, in which they start, and take the one of the
    // second.
    h.RunFrames(2, kFrame);
    ASSERT_EQ(second.steps, 1);

    second.SetPhysicsStepsPaused(true);
    updater.SetPhysicsStepsPaused(true);  // nothing to pause: no effect
    EXPECT_EQ(h.Frame().PhysicsStepping().ToVector(), (std::vector<Component*>{&first}));
    // Three more frames: first goes from 1 to 4 steps, second stays at 1, and the updater goes
    // from 2 to 5 updates because a pause touches physics steps only.
    h.RunFrames(3, kFrame);
    EXPECT_EQ(second.steps, 1);
    EXPECT_EQ(first.steps, 4);
    EXPECT_TRUE(second.IsActiveAndEnabled());
    EXPECT_EQ(updater.updates, 5);

    // Two ways to leave the lists and come back, through the component's own switch and through
    // its object. Neither return may put a paused component on the step list.
    second.SetEnabled(false);
    second.SetEnabled(true);
    o.SetActive(false);
    o.SetActive(true);
    EXPECT_TRUE(second.PhysicsStepsPaused());
    EXPECT_EQ(h.Frame().PhysicsStepping().ToVector(), (std::vector<Component*>{&first}));

    second.SetPhysicsStepsPaused(false);
    EXPECT_EQ(h.Frame().PhysicsStepping().ToVector(), (std::vector<Component*>{&first, &second}));
    // It started long ago, so the very next frame steps it: 1 becomes 2.
    h.RunFrame(kFrame);
    EXPECT_EQ(second.steps, 2);

    // Resumed while disabled: listed again once enabled, not before.
    second.SetPhysicsStepsPaused(true);
    second.SetEnabled(false);
    second.SetPhysicsStepsPaused(false);
    // Being listed takes both an enabled component and no pause. Ending the pause alone must not
    // add it while it is disabled.
    EXPECT_EQ(h.Frame().PhysicsStepping().ToVector(), (std::vector<Component*>{&first}));
    second.SetEnabled(true);
    EXPECT_EQ(h.Frame().PhysicsStepping().ToVector(), (std::vector<Component*>{&first, &second}));
}

TEST(FrameLists, RenderersAreTheEnabledOnesOnActiveObjectsInHierarchyOrder) {
    Host h(testing_support::QuietOptions());
    SceneObject& first = h.CreateObject("first");
    SceneObject& second = h.CreateObject("second");
    SceneObject& child = h.CreateObject("child", &first);
    // The renderers are added in the order second, child, first, unlike the expected list, so an
    // order of creation would fail. A child comes right after its parent and before the next root.
    auto& onSecond = second.AddComponent<host::MeshRenderer>();
    auto& onChild = child.AddComponent<host::MeshRenderer>();
    auto& onFirst = first.AddComponent<host::MeshRenderer>();
    using Renderers = std::vector<host::MeshRenderer*>;
    EXPECT_EQ(h.Frame().Renderers().ToVector(), (Renderers{&onFirst, &onChild, &onSecond}));

    // One renderer is switched off itself, the other through its object. Both must drop out.
    onChild.SetEnabled(false);
    second.SetActive(false);
    EXPECT_EQ(h.Frame().Renderers().ToVector(), (Renderers{&onFirst}));
    onChild.SetEnabled(true);
    second.SetActive(true);
    // Moved to the end of the roots: drawn last.
    child.GetTransform().SetParent(nullptr);
    EXPECT_EQ(h.Frame().Renderers().ToVector(), (Renderers{&onFirst, &onSecond, &onChild}));
    // The renderer has to leave the list at once, with no frame in between: a pointer left there
    // would refer to a destroyed component.
    h.DestroyImmediate(second);
    EXPECT_EQ(h.Frame().Renderers().ToVector(), (Renderers{&onFirst, &onChild}));

    // Many changes while nobody reads the list (a headless run never does).
    for (int i = 0; i < 100; ++i) first.SetActive(i % 2 == 1);
    // The loop ends on i = 99, which is odd and leaves first active, so this is one more real
    // change before the list is read.
    first.SetActive(false);
    // The child is still listed although first is inactive, because it was moved to the roots
    // above and no longer depends on it.
    EXPECT_EQ(h.Frame().Renderers().ToVector(), (Renderers{&onChild}));
    first.SetActive(true);
    EXPECT_EQ(h.Frame().Renderers().ToVector(), (Renderers{&onFirst, &onChild}));
}

TEST(FrameLists, CanvasesGraphicsAndLabelsAreListedByKind) {
    Host h(testing_support::QuietOptions());
    SceneObject& ui = h.CreateObject("ui");
    auto& canvas = ui.AddComponent<host::Canvas>();
    SceneObject& button = h.CreateObject("button", &ui);
    auto& image = button.AddComponent<host::Image>();
    auto& caption = h.CreateObject("caption", &button).AddComponent<host::TextLabel>("Play");
    // Has no canvas above it and is still listed as a graphic and a label: the lists go by type,
    // not by place in a canvas.
    auto& worldLabel = h.CreateObject("cube").AddComponent<host::TextLabel>("7");

    EXPECT_EQ(h.Frame().Canvases().ToVector(), (std::vector<host::Canvas*>{&canvas}));
    EXPECT_EQ(h.Frame().Graphics().ToVector(), (std::vector<host::Graphic*>{&image, &caption, &worldLabel}));
    EXPECT_EQ(h.Frame().TextLabels().ToVector(), (std::vector<host::TextLabel*>{&caption, &worldLabel}));
    canvas.SetEnabled(false);
    EXPECT_TRUE(h.Frame().Canvases().empty());
    EXPECT_EQ(h.Frame().Graphics().size(), 3u) << "a disabled canvas leaves its widgets' own state alone";
}

// Random changes of every kind, checked against a walk of the scenes after
// each one, or after runs of them (changes pile up between two reads).
TEST(FrameLists, AgreeWithAWalkOfTheScenesAfterAnySequenceOfChanges) {
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Odd seeds compare after every step and so name the change that broke a list. Even seeds
        // compare at steps 0, 17, 34 and so on up to 493, so that up to 17 steps have to be taken
        // in by one read.
        const int checkEvery = seed % 2 ? 1 : 17;
        Host h(testing_support::QuietOptions());
        h.Time().SetFixedDeltaTime(kFrame);
        h.Scenes().SetBuildList({{0, "Scenes/Extra.json"}});
        // Registered before the loop, as any step may ask for this scene. Its two roots bring
        // components onto the lists that no step added directly.
        h.Scenes().RegisterContent("Scenes/Extra.json", [](Host& host, host::Scene&) {
            host.CreateObject("extra root").AddComponent<Updater>();
            host.CreateObject("extra renderer").AddComponent<host::MeshRenderer>();
        });
        // A fixed seed repeats the same run with the same standard library, so a failure can be
        // reproduced from the seed and step in its trace.
        std::mt19937 random(seed);
        // Gives an index from 0 to count - 1. The count must not be 0: count - 1 would wrap round
        // to the largest size_t. Callers therefore check for an empty choice first.
        auto pick = [&](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };

        for (int step = 0; step < 500; ++step) {
            // Every object, active or not, in every scene.
            std::vector<SceneObject*> objects;
            // Collected anew at every step, since the step before may have destroyed objects and
            // left old pointers dangling. The walk uses its own stack and goes by the scene tree
            // alone, not by the frame lists. Its order is of no concern, as objects are only
            // picked at random from the result.
            h.Scenes().ForEachScene([&](const host::Scene& scene) {
                std::vector<SceneObject*> stack;
                for (std::size_t i = 0; i < scene.RootCount(); ++i) stack.push_back(&scene.RootAt(i));
                while (!stack.empty()) {
                    SceneObject* o = stack.back();
                    stack.pop_back();
                    objects.push_back(o);
                    for (std::size_t i = 0; i < o->ChildCount(); ++i) stack.push_back(&o->ChildAt(i));
                }
            });
            // Null while there are no objects. Actions that need one then do nothing, and their
            // name stays empty in the trace.
            SceneObject* some = objects.empty() ? nullptr : objects[pick(objects.size())];
            // Mostly growth, so the scenes get deep and wide.
            static constexpr int kWeights[] = {4, 4, 2, 2, 2, 1, 1, 1, 1, 2};
            // The weights add up to 20, so creating an object comes up 4 times in 20 and running a
            // frame 2 times in 20. The result is the index of the weight: 9, the last, has no case
            // of its own and falls to default.
            const auto action = std::discrete_distribution<int>(std::begin(kWeights), std::end(kWeights))(random);
            std::string what;
            try {
                switch (action) {
                    case 0:
                        what = "create";
                        // With an object at hand, two in three new objects become its child and
                        // the rest become roots.
                        h.CreateObject("o", some && pick(3) ? some : nullptr);
                        break;
                    case 1:
                        if (!some) break;
                        what = "add component";
                        switch (pick(8)) {
                            case 0: some->AddComponent<Idle>(); break;
                            case 1: some->AddComponent<Updater>(); break;
                            case 2: some->AddComponent<Stepper>(); break;
                            case 3: some->AddComponent<host::MeshRenderer>(); break;
                            case 4: some->AddComponent<host::TextLabel>("1"); break;
                            case 5: some->AddComponent<host::Canvas>(); break;
                            case 6: some->AddComponent<host::Light>(); break;
                            default: some->AddComponent<Starter>(); break;
                        }
                        break;
                    case 2:
                        if (!some) break;
                        what = "toggle active";
                        some->SetActive(!some->ActiveSelf());
                        break;
                    case 3:
                        if (!some || some->ComponentCount() == 0) break;
                        {
                            Component& c = some->ComponentAt(pick(some->ComponentCount()));
                            // One time in three the pause is flipped, otherwise the enabled state.
                            // The component may be of a type without physics steps, for which the
                            // pause must change no list.
                            if (pick(3) == 0) {
                                what = "pause or resume physics steps";
                                c.SetPhysicsStepsPaused(!c.PhysicsStepsPaused());
                            } else {
                                what = "toggle enabled";
                                c.SetEnabled(!c.Enabled());
                            }
                        }
                        break;
                    case 4:
                        if (!some) break;
                        what = "re-parent";
                        // One time in four the object becomes a root. Otherwise the new parent is
                        // picked from all objects and may be the object itself or one below it,
                        // which is where refusals come from.
                        some->GetTransform().SetParent(pick(4) == 0 ? nullptr : &objects[pick(objects.size())]->GetTransform());
                        break;
                    case 5:
                        if (!some) break;
                        what = "destroy now";
                        // After either call the pointers in objects may dangle, so nothing later
                        // in the step may use them.
                        if (pick(2) && some->ComponentCount()) h.DestroyImmediate(some->ComponentAt(0));
                        else h.DestroyImmediate(*some);
                        break;
                    case 6:
                        if (!some) break;
                        what = "destroy at the end of the frame";
                        // Until a frame ends the object can still be found by the walk, and the
                        // lists have to agree with that as well.
                        h.Destroy(*some);
                        break;
                    case 7:
                        // Only roots are marked: an object with a parent is skipped.
                        if (!some || some->Parent()) break;
                        what = "persistent";
                        h.Scenes().MarkPersistent(*some);
                        break;
                    case 8:
                        what = "scene";
                        // Unloads one time in three, and only if another scene remains. Otherwise
                        // the extra scene is loaded, one time in eight in Single mode.
                        if (pick(3) == 0 && h.Scenes().SceneCount() > 1)
                            h.Scenes().UnloadSceneAsync(h.Scenes().SceneAt(pick(h.Scenes().SceneCount())));
                        else
                            h.Scenes().LoadSceneAsync("Scenes/Extra.json",
                                                      pick(8) ? host::LoadSceneMode::Additive : host::LoadSceneMode::Single);
                        break;
                    default:
                        what = "frame";
                        h.RunFrame(kFrame);
                        break;
                }
            } catch (const host::HostError&) {
                // Refused changes (a parent under its own child) change nothing.
            }
            // Skipping the comparison also skips reading the lists, which is how changes pile up
            // for the even seeds.
            if (step % checkEvery != 0) continue;
            ExpectListsMatchTheScenes(h, "step " + std::to_string(step) + ": " + what);
            // Ends the whole test at the first difference. Later steps would most likely repeat it
            // and bury the step that caused it.
            if (::testing::Test::HasFailure()) return;
        }
    }
}

}  // namespace
