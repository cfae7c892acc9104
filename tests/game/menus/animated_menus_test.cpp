// Animated menus and their manager on the headless host, frame by frame: the
// order in which queued opens and closes show and hide menus, delays and
// animation lengths in game time, and when a menu takes touches.
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/menus/animated_menu.h"
#include "game/menus/animated_menu_manager.h"
#include "game/menus/animator_state_player.h"
#include "host/animation/animator.h"
#include "host/animation/animator_controller.h"
#include "host/host.h"
#include "host/ui/button.h"
#include "host/ui/canvas.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "support/quiet_host.h"

namespace {

using MenuSystem::AnimatedMenu;
using MenuSystem::AnimatedMenuManager;
using MenuSystem::AnimatorStatePlayer;

// Exact in binary: the entry (0.5 s) takes 4 frames, the outro (0.25 s) 2.
constexpr float kFrame = 0.125f;
// Both lengths are seconds of game time and go straight into the states that AddController builds.
// Changing either one, or the frame step, moves nearly all the frame numbers the journals below
// expect.
constexpr float kEntry = 0.5f;
constexpr float kOutro = 0.25f;

using Journal = std::vector<std::string>;

// A menu that writes "<frame>:<name>.shown" / ".hidden" when its object is
// activated or deactivated.
class ProbeMenu final : public AnimatedMenu {
public:
    // The frame counter is held by pointer, not copied, so an entry carries the frame in which the
    // callback runs rather than the one in which the menu was made. The counter must therefore
    // outlive the menu.
    ProbeMenu(std::shared_ptr<Journal> journal, const int* frame, std::string name, AnimatorStatePlayer entry,
              AnimatorStatePlayer outro, float delay)
        : AnimatedMenu(entry, outro, delay), journal_(std::move(journal)), frame_(frame), name_(std::move(name)) {}

protected:
    void OnEnable() override { Write("shown"); }
    void OnDisable() override { Write("hidden"); }

private:
    // An entry made before the first frame is numbered 0, so "0:A.shown" means that the menu was
    // activated inside the OpenMenu call itself.
    void Write(const char* what) { journal_->push_back(std::to_string(*frame_) + ":" + name_ + "." + what); }

    std::shared_ptr<Journal> journal_;
    const int* frame_;
    std::string name_;
};

struct MenuOptions {
    // Game seconds between the open starting to run and the object being activated. It comes
    // before the entry animation and is not part of it.
    float delay = 0.0f;
    bool entryState = true;    // the animator has the entry state
    bool raycaster = true;     // the menu's canvas has a TouchRaycaster
};

class AnimatedMenusTest : public ::testing::Test {
protected:
    // The log capture starts before any test object exists, so the checks for an empty warning or
    // error list also cover the setup of managers and menus.
    AnimatedMenusTest() {
        host_.emplace(testing_support::QuietOptions());
        log_ = host_->Log().StartCapture();
        full_ = &AddController("Menus/Full", true);
        noEntry_ = &AddController("Menus/NoEntry", false);
    }
    ~AnimatedMenusTest() override {
        // The host goes first, while the other members still exist. It is declared before them and
        // would otherwise be destroyed last, yet its menus read frame_ through a pointer and its
        // button listeners hold this fixture.
        host_.reset();
    }

    host::Host& Host() { return *host_; }

    host::AnimatorController& AddController(const char* path, bool withEntry) {
        auto controller = std::make_unique<host::AnimatorController>();
        host::AnimatorLayer& layer = controller->AddLayer("Base");
        // The animator rests in this first state until something is played, which is how a test
        // can tell that an entry was skipped: the state is still "Hidden".
        layer.AddState("Hidden", 0.0f);
        // Without this state the hash of "Entry" matches nothing in the controller, so the player
        // reports a length of 0 and the open has no animation to wait for.
        if (withEntry) layer.AddState("Entry", kEntry);
        layer.AddState("Outro", kOutro);
        // Ownership moves to the host's assets. The reference returned here is what the fixture
        // keeps as a raw pointer, valid for as long as the host holds the asset.
        return Host().Assets().Add(path, std::move(controller));
    }

    AnimatedMenuManager& AddManager(const char* name = "Menus") {
        return Host().CreateObject(name).AddComponent<AnimatedMenuManager>();
    }

    // An inactive full-screen menu with a button over the whole screen.
    ProbeMenu& AddMenu(const std::string& name, MenuOptions options = {}) {
        host::SceneObject& object = Host().CreateObject(name);
        // Deactivated before the menu component is added, so that OnEnable does not run during
        // setup. Otherwise the journal would begin with a "shown" that no OpenMenu caused.
        object.SetActive(false);
        object.AddComponent<host::Canvas>();
        if (options.raycaster) object.AddComponent<host::TouchRaycaster>();
        auto& animator = object.AddComponent<host::Animator>(options.entryState ? full_ : noEntry_);
        // The players take a pointer to the animator, so it has to be added before them, and the
        // menu, which receives the players, comes last. Layer 0 is the "Base" layer of the
        // controller.
        const AnimatorStatePlayer entry(&animator, 0, host::Animator::StringToHash("Entry"));
        const AnimatorStatePlayer outro(&animator, 0, host::Animator::StringToHash("Outro"));
        auto& menu = object.AddComponent<ProbeMenu>(journal_, &frame_, name, entry, outro, options.delay);
        // As a child of the menu's object, the button can be tapped only while the menu is active,
        // and whether it takes the tap then depends on the menu letting touches through.
        host::SceneObject& button = Host().CreateObject("Button", &object);
        button.AddComponent<host::RectTransform>().Stretch();
        button.AddComponent<host::Image>();
        // The name is captured by value because the listener outlives this call and its reference
        // parameter.
        button.AddComponent<host::Button>().OnClick().AddListener([this, name] { clicks_.push_back(name); });
        return menu;
    }

    void Frame() {
        // Counted before the host runs, so whatever happens inside the first frame is journaled as
        // 1, while calls made between frames carry the number of the frame just finished.
        ++frame_;
        Host().RunFrame(kFrame);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }
    // Frames until the manager is idle; fails the test after `limit`.
    void RunUntilIdle(const AnimatedMenuManager& manager, int limit = 100) {
        // Idleness is checked before each frame, so the loop stops right after the frame that
        // emptied the queue and frame_ is that exact frame. A manager that is already idle costs
        // no frame.
        for (int i = 0; i < limit && !manager.IsIdle(); ++i) Frame();
        EXPECT_TRUE(manager.IsIdle()) << "the queue stalled";
    }
    // A tap at the centre of the screen, routed in the next frame; returns
    // the menu whose button took it ("" for none).
    std::string TapFrame() {
        // Clicks from earlier taps are dropped first, so the result belongs to this tap alone.
        // Press and release are both handed over before the one frame that routes them.
        clicks_.clear();
        Host().Input().PressPointer(0, host::Vec2(360.0f, 640.0f));
        Host().Input().ReleasePointer(0, host::Vec2(360.0f, 640.0f));
        Frame();
        return clicks_.empty() ? "" : clicks_.front();
    }
    // Empties the shared vector in place. The menus keep pointing at the same journal, and the
    // next check sees just the entries written since this one.
    Journal TakeJournal() { return std::exchange(*journal_, {}); }
    std::int32_t StateOf(const ProbeMenu& menu) {
        return menu.GetComponent<host::Animator>()->CurrentStateInfo(0).hash;
    }

    std::optional<host::Host> host_;
    std::shared_ptr<host::LogCapture> log_;
    host::AnimatorController* full_ = nullptr;
    host::AnimatorController* noEntry_ = nullptr;
    std::shared_ptr<Journal> journal_ = std::make_shared<Journal>();
    std::vector<std::string> clicks_;
    int frame_ = 0;
};

// --- the queue ----------------------------------------------------------------

enum class Request { OpenA, OpenB, Close };

struct QueueCase {
    // Also the suffix of the generated test's name, which GoogleTest limits to letters, digits and
    // underscores, so spaces or punctuation here would break the registration.
    const char* what;
    std::vector<Request> requests;  // made together, before frame 1
    // Commands still waiting, without the one already running. For OpenA, OpenB the open of A runs
    // at once, and the close of A and the open of B wait, which gives 2.
    std::size_t queuedAfterRequests;
    Journal journal;
};
// GoogleTest finds this function by argument-dependent lookup and prints the case by its name
// instead of dumping its bytes.
void PrintTo(const QueueCase& c, std::ostream* os) { *os << c.what; }

class QueueOrderTest : public AnimatedMenusTest, public ::testing::WithParamInterface<QueueCase> {};

TEST_P(QueueOrderTest, CommandsRunOneAfterAnotherInTheOrderAsked) {
    const QueueCase& c = GetParam();
    AnimatedMenuManager& manager = AddManager();
    ProbeMenu& a = AddMenu("A");
    ProbeMenu& b = AddMenu("B");
    for (Request request : c.requests) {
        if (request == Request::OpenA) manager.OpenMenu(a);
        if (request == Request::OpenB) manager.OpenMenu(b);
        if (request == Request::Close) manager.CloseMenu();
    }
    // Read before any frame has run, so it shows what the requests themselves queued. In the last
    // case the repeated open of B adds nothing: open A runs, and the close and one open of B wait.
    EXPECT_EQ(manager.PendingCommandCount(), c.queuedAfterRequests);
    RunUntilIdle(manager);
    // A few frames beyond idle give a stray extra show or hide the chance to reach the journal and
    // fail the comparison.
    Frames(3);
    // A's entry ends in frame 4; its outro starts there and ends in frame 6.
    EXPECT_EQ(TakeJournal(), c.journal);
}

INSTANTIATE_TEST_SUITE_P(
    AnimatedMenus, QueueOrderTest,
    ::testing::Values(
        QueueCase{"OpeningTheSameMenuTwiceQueuesOneOpen", {Request::OpenA, Request::OpenA}, 0, {"0:A.shown"}},
        QueueCase{"OpeningAnotherMenuClosesTheFirstBeforeItsEntry",
                  {Request::OpenA, Request::OpenB},
                  2,
                  {"0:A.shown", "6:A.hidden", "6:B.shown"}},
        QueueCase{"OpenCloseOpenRunsAllThree",
                  {Request::OpenA, Request::Close, Request::OpenA},
                  2,
                  {"0:A.shown", "6:A.hidden", "6:A.shown"}},
        QueueCase{"ARepeatedOpenBehindACloseIsDropped",
                  {Request::OpenA, Request::Close, Request::OpenB, Request::OpenB},
                  2,
                  {"0:A.shown", "6:A.hidden", "6:B.shown"}}),
    [](const ::testing::TestParamInfo<QueueCase>& info) { return std::string(info.param.what); });

TEST_F(AnimatedMenusTest, TheNextMenusEntryStartsOnlyOnceThePreviousIsDeactivated) {
    AnimatedMenuManager& manager = AddManager();
    ProbeMenu& a = AddMenu("A");
    ProbeMenu& b = AddMenu("B");
    manager.OpenMenu(a);
    manager.OpenMenu(b);
    EXPECT_EQ(StateOf(a), host::Animator::StringToHash("Entry")) << "the entry starts inside OpenMenu";
    // Four frames of 0.125 s make up the 0.5 s entry. The queued close then starts in that same
    // frame, so the outro is already the current state.
    Frames(4);
    EXPECT_EQ(StateOf(a), host::Animator::StringToHash("Outro"));
    EXPECT_TRUE(a.GetSceneObject().ActiveSelf()) << "the outro is waited for";
    EXPECT_FALSE(b.GetSceneObject().ActiveSelf());
    // Two more frames cover the 0.25 s outro. A's deactivation, B's activation and the start of
    // B's entry all fall in the second of them.
    Frames(2);
    EXPECT_FALSE(a.GetSceneObject().ActiveSelf());
    EXPECT_TRUE(b.GetSceneObject().ActiveSelf());
    EXPECT_EQ(StateOf(b), host::Animator::StringToHash("Entry"));
    // The answer stays B after the queue has run dry, so it describes the menu left showing and
    // not just pending work.
    EXPECT_EQ(manager.MenuAfterAllCommandsExecuted(), &b);
}

// --- delays and game time -------------------------------------------------------

TEST_F(AnimatedMenusTest, ADelayIsWaitedInGameTimeFromWhenTheOpenStartsRunning) {
    AnimatedMenuManager& manager = AddManager();
    ProbeMenu& a = AddMenu("A");
    // The delay of 0.5 s is four frames, the same as an entry. If it were counted from the
    // OpenMenu call it would be over by frame 4, before A is even hidden in frame 6.
    ProbeMenu& late = AddMenu("Late", {.delay = 0.5f});
    manager.OpenMenu(a);
    manager.OpenMenu(late);
    RunUntilIdle(manager);
    // The open starts when A is hidden (frame 6); its 0.5 s delay ends in
    // frame 10, and the entry after it in frame 14.
    EXPECT_EQ(TakeJournal(), (Journal{"0:A.shown", "6:A.hidden", "10:Late.shown"}));
    // The manager turns idle only when the entry has ended, four frames after the menu was shown,
    // so a command lasts longer than the journal alone tells.
    EXPECT_EQ(frame_, 14);
}

TEST_F(AnimatedMenusTest, AtTimeScaleZeroTheRunningCommandStallsAndLaterOnesStayQueued) {
    AnimatedMenuManager& manager = AddManager();
    ProbeMenu& a = AddMenu("A");
    ProbeMenu& b = AddMenu("B", {.delay = 0.5f});
    manager.OpenMenu(a);
    // One frame of the entry passes at normal speed, leaving 0.375 s, or three frames, to play
    // once time runs again.
    Frames(1);
    Host().Time().SetTimeScale(0.0f);
    manager.OpenMenu(b);
    // Frames go on being counted while game time stands still, so frame_ reaches 41 with the entry
    // no further along.
    Frames(40);
    EXPECT_FALSE(manager.IsIdle());
    EXPECT_EQ(manager.PendingCommandCount(), 2u) << "close A and open B wait behind A's entry";
    EXPECT_EQ(TakeJournal(), (Journal{"0:A.shown"}));

    Host().Time().SetTimeScale(1.0f);
    // Counting on from frame 41: the entry ends in 44, A is hidden in 46, B is shown after its
    // delay in 50 and its entry ends in 54.
    RunUntilIdle(manager);
    // 3 more frames of entry, 2 of outro, 4 of delay, 4 of entry.
    EXPECT_EQ(TakeJournal(), (Journal{"46:A.hidden", "50:B.shown"}));
    EXPECT_EQ(frame_, 54);
}

// --- touches --------------------------------------------------------------------

TEST_F(AnimatedMenusTest, AMenuTakesTouchesOnlyFromTheEndOfItsEntryToTheStartOfItsOutro) {
    AnimatedMenuManager& manager = AddManager();
    ProbeMenu& a = AddMenu("A");
    manager.OpenMenu(a);
    std::vector<std::string> taps;
    for (int i = 0; i < 6; ++i) taps.push_back(TapFrame());
    // The entry ends in the task phase of frame 4, after that frame's input.
    EXPECT_EQ(taps, (std::vector<std::string>{"", "", "", "", "A", "A"}));

    // Nothing is running at this point, so the close starts inside the call and the very next tap,
    // in frame 7, already finds the touches off. The outro ends in frame 8.
    manager.CloseMenu();
    EXPECT_EQ(TapFrame(), "") << "touches go off as the outro starts";
    EXPECT_TRUE(a.GetSceneObject().ActiveSelf());
    EXPECT_EQ(TapFrame(), "");
    EXPECT_FALSE(a.GetSceneObject().ActiveSelf());

    // Shown again: the touches wait for the new entry's end.
    manager.OpenMenu(a);
    taps.clear();
    // The entry restarted after frame 8 ends in frame 12, again after that frame's input, so the
    // fifth tap, in frame 13, is the first to land.
    for (int i = 0; i < 5; ++i) taps.push_back(TapFrame());
    EXPECT_EQ(taps, (std::vector<std::string>{"", "", "", "", "A"}));
}

TEST_F(AnimatedMenusTest, WithoutItsEntryStateAMenuOpensAndTakesTouchesAtOnce) {
    AnimatedMenuManager& manager = AddManager();
    ProbeMenu& plain = AddMenu("Plain", {.entryState = false});
    manager.OpenMenu(plain);
    EXPECT_TRUE(plain.GetSceneObject().ActiveSelf());
    EXPECT_TRUE(manager.IsIdle()) << "a zero-length entry completes inside OpenMenu";
    EXPECT_EQ(TapFrame(), "Plain");
    EXPECT_EQ(StateOf(plain), host::Animator::StringToHash("Hidden")) << "nothing was played";
}

TEST_F(AnimatedMenusTest, AMenuWithoutRayCasterStillAnimatesOpenAndClosed) {
    AnimatedMenuManager& manager = AddManager();
    ProbeMenu& bare = AddMenu("Bare", {.raycaster = false});
    manager.OpenMenu(bare);
    // Requested while the entry is still running, so it waits for frame 4, and the two frames of
    // outro put the hide in frame 6, the same timing as for a menu with a raycaster.
    manager.CloseMenu();
    RunUntilIdle(manager);
    EXPECT_EQ(TakeJournal(), (Journal{"0:Bare.shown", "6:Bare.hidden"}));
    EXPECT_EQ(log_->Texts(host::LogLevel::Error), std::vector<std::string>{});
}

// --- commands that have nothing to do ---------------------------------------------

TEST_F(AnimatedMenusTest, ACloseWithNoMenuShowingCompletesAtOnce) {
    AnimatedMenuManager& manager = AddManager();
    ProbeMenu& a = AddMenu("A");
    // There is no menu to close, so the command finishes inside the call and leaves nothing that
    // could hold up the open that follows.
    manager.CloseMenu();
    EXPECT_TRUE(manager.IsIdle());
    manager.OpenMenu(a);
    manager.CloseMenu();
    manager.CloseMenu();  // A is already on its way out: a close for no menu
    RunUntilIdle(manager);
    EXPECT_EQ(TakeJournal(), (Journal{"0:A.shown", "6:A.hidden"}));
}

TEST_F(AnimatedMenusTest, ACommandWhoseMenuIsGoneWhenItsTurnComesCompletesAtOnce) {
    AnimatedMenuManager& manager = AddManager();
    ProbeMenu& a = AddMenu("A");
    ProbeMenu& b = AddMenu("B");
    ProbeMenu& c = AddMenu("C");
    manager.OpenMenu(a);
    manager.OpenMenu(b);  // close A, open B
    manager.CloseMenu();  // close B
    // Destroy takes effect at the end of a frame, so the next Frame call is what removes B. Its
    // open and its close are still queued behind A by then.
    Host().Destroy(b.GetSceneObject());
    Frame();
    RunUntilIdle(manager);
    // B was never activated, so it leaves neither a "shown" nor a "hidden" entry, and its two
    // commands take no frames of their own.
    EXPECT_EQ(TakeJournal(), (Journal{"0:A.shown", "6:A.hidden"}));
    EXPECT_EQ(manager.MenuAfterAllCommandsExecuted(), nullptr);

    // With the queue empty again the open runs inside the call, which proves that the skipped
    // commands left the manager usable.
    manager.OpenMenu(c);
    EXPECT_EQ(TakeJournal(), (Journal{std::to_string(frame_) + ":C.shown"}));
}

TEST_F(AnimatedMenusTest, AMenuDestroyedDuringItsEntryStillLetsTheQueueMoveOn) {
    AnimatedMenuManager& manager = AddManager();
    ProbeMenu& a = AddMenu("A");
    ProbeMenu& b = AddMenu("B");
    manager.OpenMenu(a);
    manager.OpenMenu(b);
    Frames(2);
    Host().Destroy(a.GetSceneObject());
    RunUntilIdle(manager);
    // A's object goes at the end of frame 3, which deactivates it and writes "hidden". The queued
    // close has no menu left and therefore no outro, so B appears in frame 4 instead of frame 6.
    EXPECT_EQ(TakeJournal(), (Journal{"0:A.shown", "3:A.hidden", "4:B.shown"}));
}

// --- the one manager ----------------------------------------------------------------

TEST_F(AnimatedMenusTest, InstanceFindsTheManagerOfTheLoadedScenesOrNone) {
    EXPECT_EQ(AnimatedMenuManager::Instance(), nullptr);
    host::SceneObject& hidden = Host().CreateObject("Hidden");
    hidden.SetActive(false);
    AnimatedMenuManager& manager = hidden.AddComponent<AnimatedMenuManager>();
    EXPECT_EQ(AnimatedMenuManager::Instance(), nullptr) << "inactive objects are not searched";
    {
        // Not created yet, so not registered: found by the search.
        host::Host::ConstructionBatch batch(Host());
        AnimatedMenuManager& pending = AddManager("Pending");
        EXPECT_EQ(AnimatedMenuManager::Instance(), &pending);
        // Removed while the batch is still open, so this manager is gone before the hidden one is
        // activated and the two never compete.
        Host().DestroyImmediate(pending.GetSceneObject());
    }
    // Activation is what makes the manager findable; it was added to an inactive object, and the
    // same lookup returned null until now.
    hidden.SetActive(true);
    EXPECT_EQ(AnimatedMenuManager::Instance(), &manager);
    Host().Destroy(manager.GetSceneObject());
    Frame();
    EXPECT_EQ(AnimatedMenuManager::Instance(), nullptr);
}

TEST_F(AnimatedMenusTest, ASecondManagerDestroysItself) {
    AnimatedMenuManager& first = AddManager("First");
    // Held through a Ref because the object is expected to disappear. The Ref then tests false,
    // where a plain reference would dangle.
    host::Ref<AnimatedMenuManager> second(&AddManager("Second"));
    Frame();
    EXPECT_FALSE(second);
    EXPECT_EQ(AnimatedMenuManager::Instance(), &first);
    EXPECT_EQ(log_->Texts(host::LogLevel::Warning),
              std::vector<std::string>{
                  "AnimatedMenuManager: Second is a second manager (the first is on First); it destroys itself"});
}

TEST_F(AnimatedMenusTest, AManagerOnItsWayOutGivesWayToTheNextLevelsManager) {
    // A level being replaced: the old objects are destroyed at the end of the
    // frame in which the new ones are made.
    AnimatedMenuManager& old = AddManager("OldLevel");
    // Looking the manager up first makes sure the old one is the known instance, so the later
    // checks show it being replaced and not merely overlooked.
    EXPECT_EQ(AnimatedMenuManager::Instance(), &old);
    Host().Destroy(old.GetSceneObject());
    AnimatedMenuManager& next = AddManager("NextLevel");
    // Checked before a frame has run: the old manager is marked for destruction but still exists,
    // and the new one must already have taken its place without being treated as a second manager.
    EXPECT_EQ(AnimatedMenuManager::Instance(), &next);
    Frame();
    EXPECT_EQ(AnimatedMenuManager::Instance(), &next);
    EXPECT_TRUE(next.IsAlive());
    EXPECT_EQ(log_->Texts(host::LogLevel::Warning), std::vector<std::string>{});
}

TEST_F(AnimatedMenusTest, DestroyingTheManagerCancelsTheRunningCommand) {
    AnimatedMenuManager& manager = AddManager();
    ProbeMenu& a = AddMenu("A");
    ProbeMenu& b = AddMenu("B");
    manager.OpenMenu(a);
    // Lets A's entry finish, so that the close below starts at once and is the running command
    // when the manager is destroyed.
    Frames(4);
    manager.CloseMenu();  // A's outro runs
    manager.OpenMenu(b);  // queued
    Host().Destroy(manager.GetSceneObject());
    // Longer than the outro and B's entry together, which need six frames, so a command that
    // survived the manager would have shown its effect by now.
    Frames(10);
    EXPECT_TRUE(a.GetSceneObject().ActiveSelf()) << "a cancelled close does not deactivate its menu";
    EXPECT_FALSE(b.GetSceneObject().ActiveSelf()) << "queued commands go with the manager";
    EXPECT_EQ(log_->Texts(host::LogLevel::Error), std::vector<std::string>{});
}

// --- the animation player -------------------------------------------------------------

TEST_F(AnimatedMenusTest, ThePlayerStartsTheStateAtOnceAndGivesItsLength) {
    host::SceneObject& object = Host().CreateObject("Animated");
    auto& animator = object.AddComponent<host::Animator>(full_);
    const std::int32_t entry = host::Animator::StringToHash("Entry");

    EXPECT_EQ(AnimatorStatePlayer(&animator, 0, entry).Play(), kEntry);
    // No frame has been run since Play, so the state change is immediate and does not wait for the
    // animator's next update.
    EXPECT_EQ(animator.CurrentStateInfo(0).hash, entry);
    EXPECT_EQ(AnimatorStatePlayer(&animator, 0, host::Animator::StringToHash("Nowhere")).Play(), 0.0f);
    EXPECT_EQ(AnimatorStatePlayer(&animator, 1, entry).Play(), 0.0f) << "no such layer";
    EXPECT_EQ(AnimatorStatePlayer(nullptr, 0, entry).Play(), 0.0f);
    EXPECT_EQ(animator.CurrentStateInfo(0).hash, entry) << "failed plays change nothing";
    // Keeps a player beyond the life of its animator. Play must notice that the animator is gone
    // and give 0, as it does for a null one, so a menu waiting on that length does not stall.
    const AnimatorStatePlayer outliving(&animator, 0, entry);
    Host().DestroyImmediate(animator);
    EXPECT_EQ(outliving.Play(), 0.0f);
    // An unknown state, a missing layer and a lost animator are all reported by the zero length
    // alone, with no warning in the log.
    EXPECT_EQ(log_->Texts(host::LogLevel::Warning), std::vector<std::string>{});
}

}  // namespace
