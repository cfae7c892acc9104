// Routines on components: they never resume once their object is gone or
// inactive. Run under AddressSanitizer, a resumption into a freed component
// fails these tests.

#include <gmock/gmock.h>

#include "task_fixture.h"

namespace routine_test {

using ::testing::ElementsAre;
using tasks_test::HostFixture;

// Counts its own steps in a member: resuming it after the component has been
// freed is a use after free.
class Stepper : public host::Component {
public:
    int steps = 0;
    // Shared so that a test can keep a copy and read it after the component itself has been freed.
    std::shared_ptr<int> stepsAfterDeath = std::make_shared<int>(0);

    // Has no end of its own, so it runs until something stops it. It counts before it waits: the
    // step count is one for the start plus one per frame.
    host::Task<> Run() {
        for (;;) {
            ++steps;
            co_await host::NextFrame();
        }
    }
    // Waits by time and not by frame, and finishes by itself after the given number of steps.
    host::Task<> RunFor(int frames) {
        for (int i = 0; i < frames; ++i) {
            ++steps;
            co_await host::WaitForSeconds(0.1f);
        }
    }
    // Deactivates (or destroys) its own object in the middle of a step.
    host::Task<> DeactivateSelfOnSecondStep(bool destroy) {
        ++steps;
        co_await host::NextFrame();
        ++steps;
        // With destroy set, the component is gone after this call while its coroutine is still
        // running. Nothing between here and the next co_await may touch a member.
        if (destroy) GetHost().DestroyImmediate(GetSceneObject());
        else GetSceneObject().SetActive(false);
        co_await host::NextFrame();
        // Reached only if the routine is resumed after its object was stopped.
        ++*stepsAfterDeath;
    }
};

class RoutineTest : public HostFixture {
protected:
    Stepper& MakeStepper(const char* name = "stepper", host::SceneObject* parent = nullptr) {
        return host_.CreateObject(name, parent).AddComponent<Stepper>();
    }
};

TEST_F(RoutineTest, StartingRunsTheFirstStepInsideTheCall) {
    Stepper& stepper = MakeStepper();
    host::RoutineHandle routine = host::StartRoutine(stepper, stepper.Run());
    EXPECT_EQ(stepper.steps, 1);
    EXPECT_TRUE(routine.IsRunning());
    Frames(3);
    // One step inside StartRoutine and three from the frames.
    EXPECT_EQ(stepper.steps, 4);
    host::StopRoutine(routine);
    EXPECT_FALSE(routine.IsRunning());
    Frames(2);
    EXPECT_EQ(stepper.steps, 4);
    host::StopRoutine(routine);  // harmless after the end
}

TEST_F(RoutineTest, ARoutineOnADestroyedObjectNeverResumes) {
    struct Case {
        const char* name;
        // The lambdas below capture nothing, so they convert to plain function pointers and get
        // all they need as arguments.
        void (*destroy)(host::Host&, host::SceneObject&);
    };
    const Case cases[] = {
        {"deferred destroy", [](host::Host& h, host::SceneObject& o) { h.Destroy(o); }},
        {"immediate destroy", [](host::Host& h, host::SceneObject& o) { h.DestroyImmediate(o); }},
        {"destroyed parent", [](host::Host& h, host::SceneObject& o) { h.DestroyImmediate(*o.Parent()); }},
        {"destroyed component", [](host::Host& h, host::SceneObject& o) {
             h.DestroyImmediate(*o.GetComponent<Stepper>());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Held as a Ref because the "destroyed parent" case removes this object before the loop
        // body ends.
        host::Ref<host::SceneObject> parent(host_.CreateObject("parent"));
        Stepper& stepper = MakeStepper("child", parent.Get());
        host::RoutineHandle routine = host::StartRoutine(stepper, stepper.Run());
        // Lets the routine resume once, so it is waiting in the middle of its loop when the object
        // goes.
        Frames(1);
        c.destroy(host_, stepper.GetSceneObject());
        Frames(3);  // memory is freed by now; a resumption would touch it
        EXPECT_FALSE(routine.IsRunning());
        EXPECT_EQ(host_.Tasks().RoutineCount(), 0u);
        // Removes what the case left behind, with the child if there still is one, so the next
        // case starts empty. Null here means the case destroyed the parent itself.
        if (host::SceneObject* left = parent.Get()) host_.DestroyImmediate(*left);
    }
    EXPECT_EQ(host_.Tasks().LiveFrameCount(), 0u);
}

TEST_F(RoutineTest, ARoutineOnADeactivatedObjectStopsForGood) {
    host::SceneObject& parent = host_.CreateObject("parent");
    Stepper& own = MakeStepper("own");
    Stepper& child = MakeStepper("child", &parent);
    Stepper& disabledOnly = MakeStepper("disabled");
    // The returned handles are dropped; a routine goes on running without one.
    host::StartRoutine(own, own.Run());
    host::StartRoutine(child, child.Run());
    host::StartRoutine(disabledOnly, disabledOnly.Run());
    Frames(1);
    own.GetSceneObject().SetActive(false);
    // The child itself stays switched on, but an inactive parent makes it inactive too, and that
    // is enough to stop its routine.
    parent.SetActive(false);
    disabledOnly.SetEnabled(false);  // disabling the component alone does not stop it
    // Checked before the next frame: the two routines are removed during SetActive, not at their
    // next resumption.
    EXPECT_EQ(host_.Tasks().RoutineCount(), 1u);
    own.GetSceneObject().SetActive(true);
    parent.SetActive(true);
    Frames(3);
    // One step at the start and one from the first frame. Switching the object on again did not
    // bring the routine back.
    EXPECT_EQ(own.steps, 2);
    EXPECT_EQ(child.steps, 2);
    // One step at the start, one from the first frame and three from the last ones.
    EXPECT_EQ(disabledOnly.steps, 5);
}

TEST_F(RoutineTest, ARoutineThatStopsItsOwnObjectFinishesItsStepAndNoMore) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroy" : "deactivate");
        Stepper& stepper = MakeStepper();
        // Copied before the routine starts, since in the destroy round the stepper no longer
        // exists when the counter is read.
        std::shared_ptr<int> after = stepper.stepsAfterDeath;
        host::RoutineHandle routine = host::StartRoutine(stepper, stepper.DeactivateSelfOnSecondStep(destroy));
        // The first frame runs the second step, which stops the object. The three that follow give
        // a wrongly kept routine time to reach the counter.
        Frames(4);
        EXPECT_EQ(*after, 0);
        EXPECT_FALSE(routine.IsRunning());
        EXPECT_EQ(host_.Tasks().LiveFrameCount(), 0u);
    }
}

// Takes a Ref and tests it before each step, because the other object may go while this task is
// waiting.
host::Task<int> OtherObjectsWork(host::Ref<Stepper> other, int frames) {
    for (int i = 0; i < frames; ++i) {
        if (other) ++other->steps;
        co_await host::NextFrame();
    }
    co_return frames;
}

// A routine awaiting a task that runs against another object.
class Chain : public host::Component {
public:
    // Counts how often the code after the await ran; shared so that it outlives the component.
    std::shared_ptr<int> resumed = std::make_shared<int>(0);
    host::Task<> Run(host::Ref<Stepper> other) {
        co_await OtherObjectsWork(other, 3);
        ++*resumed;
    }
};

TEST_F(RoutineTest, StoppingARoutineStopsTheTaskItAwaits) {
    Stepper& other = MakeStepper("other");
    Chain& chain = host_.CreateObject("chain").AddComponent<Chain>();
    std::shared_ptr<int> resumed = chain.resumed;
    host::StartRoutine(chain, chain.Run(host::Ref<Stepper>(other)));
    Frames(1);
    // Destroys just the object that owns the routine. The stepper stays alive, so the awaited task
    // would go on counting if it were not stopped as well.
    host_.DestroyImmediate(chain.GetSceneObject());
    Frames(5);
    // One step when the task was created and one from the first frame; left running, it would have
    // reached 3.
    EXPECT_EQ(other.steps, 2);  // the awaited work stopped with its routine
    EXPECT_EQ(*resumed, 0);
    EXPECT_EQ(host_.Tasks().LiveFrameCount(), 0u);
}

TEST_F(RoutineTest, ARoutineCannotStartOnAnInactiveObject) {
    Stepper& stepper = MakeStepper();
    stepper.GetSceneObject().SetActive(false);
    host::RoutineHandle routine = host::StartRoutine(stepper, stepper.Run());
    EXPECT_FALSE(routine.IsRunning());
    // Run() is evaluated as an argument, before StartRoutine can refuse it.
    EXPECT_EQ(stepper.steps, 1);  // its first step ran in the call, as tasks are eager
    EXPECT_THAT(log_->Texts(host::LogLevel::Warning),
                ElementsAre("TaskScheduler: a routine cannot run on Stepper on 'stepper': its object is inactive"));
    EXPECT_EQ(host_.Tasks().LiveFrameCount(), 0u);
}

class Failing : public host::Component {
public:
    // With 0 frames it throws before its first wait, inside the call that creates the task;
    // otherwise it throws in a later frame.
    host::Task<> Run(int frames) {
        for (int i = 0; i < frames; ++i) co_await host::NextFrame();
        throw std::runtime_error("routine broke");
    }
};

TEST_F(RoutineTest, ARoutineFailureIsLogged) {
    Failing& failing = host_.CreateObject("Menu").AddComponent<Failing>();
    // This task has already failed when StartRoutine receives it, while the next one fails during
    // the frame. Both ways must lead to the same log entry.
    host::StartRoutine(failing, failing.Run(0));
    host::StartRoutine(failing, failing.Run(1));
    Frames(1);
    EXPECT_THAT(Errors(), ElementsAre("TaskScheduler: a routine of Failing on 'Menu' failed: routine broke",
                                      "TaskScheduler: a routine of Failing on 'Menu' failed: routine broke"));
}

TEST_F(RoutineTest, PersistentRoutinesSurviveSceneLoads) {
    host_.Scenes().SetBuildList({{0, "Scenes/A"}, {1, "Scenes/B"}});
    host_.Scenes().RegisterContent("Scenes/A", [](host::Host&, host::Scene&) {});
    host_.Scenes().RegisterContent("Scenes/B", [](host::Host&, host::Scene&) {});
    Stepper& global = MakeStepper("global");
    host_.Scenes().MarkPersistent(global.GetSceneObject());
    Stepper& level = MakeStepper("level");
    host::RoutineHandle globalRoutine = host::StartRoutine(global, global.Run());
    host::RoutineHandle levelRoutine = host::StartRoutine(level, level.Run());
    // A single load: it unloads the scene of "level" at the end of the first frame, and the
    // routine there ends with it.
    auto load = host_.Scenes().LoadSceneAsync("Scenes/B");
    Frames(3);
    ASSERT_TRUE(load->IsDone());
    EXPECT_TRUE(globalRoutine.IsRunning());
    EXPECT_FALSE(levelRoutine.IsRunning());
    // One step at the start and one in each of the three frames, so the load did not make the
    // routine skip any.
    EXPECT_EQ(global.steps, 4);
}

TEST(RoutineTeardown, TheHostFreesEveryWaitingFrameWhenItGoes) {
    // LeakSanitizer checks that nothing stays behind.
    host::HostOptions options;
    options.consoleLog = false;
    // Declared outside the block so that it outlives the host; asking it afterwards must work
    // without a scheduler behind it.
    host::RoutineHandle survivor;
    {
        host::Host host(options);
        auto& stepper = host.CreateObject("a").AddComponent<Stepper>();
        host::StartRoutine(stepper, stepper.Run());
        survivor = host::StartRoutine(stepper, stepper.RunFor(100));
        // Runs as a task of its own, tied to no routine, so the host must free its frame too.
        stepper.RunFor(100).Forget();
        auto value = std::make_shared<float>(0.0f);
        host::TweenHandle tween =
            host.Tweens().TweenFloat([value] { return *value; }, [value](float v) { *value = v; }, 1.0f, 10.0f);
        // The tween is passed as a parameter, which is copied into the coroutine frame. A capture
        // would live in the lambda object, and that is gone at the end of this statement while the
        // coroutine still waits.
        host::StartRoutine(stepper, [](host::TweenHandle t) -> host::Task<> { co_await t; }(tween));
        // Only 0.3 seconds pass, while the timed steps and the tween need about 10, so everything
        // is still waiting when the host goes.
        host.RunFrames(3, 0.1f);
        // Makes sure there is something left to free; without waiting frames the teardown would
        // prove nothing.
        EXPECT_GT(host.Tasks().LiveFrameCount(), 0u);
    }
    EXPECT_FALSE(survivor.IsRunning());
}

}  // namespace routine_test
