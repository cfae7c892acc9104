// Materials that follow the player's number, and the destroy notifier.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/event_bus.h"
#include "game/gameplay/on_destroy_notifier.h"
#include "game/gameplay/player_number_observer.h"
#include "host/render/material.h"
#include "host/render/mesh_renderer.h"
#include "support/game_board.h"
#include "support/recording_component.h"

namespace {

using Lumfield::Ostrel::Common::EventBus::EventBus;
using testing_support::GameBoard;

// Checks that a cube's material follows the player's number, and that a destroy notifier calls its
// listeners when it or its cube goes. Setting the player's number raises an event on a bus shared
// by the whole process; an enabled observer hears it, compares its own holder's number with the
// player's and puts one of two materials on the renderer beside it, where the tests read it back.
// The notifier tests build their own boards and tell immediate destruction from deferred
// destruction by when the listeners run.
class PlayerNumberObserverTest : public ::testing::Test {
protected:
    PlayerNumberObserverTest() {
        above = &board.Host().Assets().Add("Above", std::make_unique<host::Material>());
        notAbove = &board.Host().Assets().Add("NotAbove", std::make_unique<host::Material>());
        authored = &board.Host().Assets().Add("Authored", std::make_unique<host::Material>());
        player = &board.AddPlayer(0, 1);
        adder = &board.AddAdder(2, 5);
        renderer = &adder->GetSceneObject().AddComponent<host::MeshRenderer>(authored);
        // The order of the two materials matters: the first shows when this cube's number is
        // greater than the player's, the second otherwise, ties included.
        observer = &adder->GetSceneObject().AddComponent<NumberCubes::PlayerNumberObserver>(
            std::vector<host::Ref<host::Material>>{above, notAbove}, adder->NumberHolder());
    }
    GameBoard board;
    host::Material* above = nullptr;
    host::Material* notAbove = nullptr;
    host::Material* authored = nullptr;
    NumberCubes::Player* player = nullptr;
    NumberCubes::NumberAdder* adder = nullptr;
    host::MeshRenderer* renderer = nullptr;
    NumberCubes::PlayerNumberObserver* observer = nullptr;
};

TEST_F(PlayerNumberObserverTest, MaterialFollowsThePlayersNumber) {
    EXPECT_EQ(renderer->SharedMaterial(), authored);  // nothing changes at creation
    struct Step {
        std::uint32_t playerNumber;
        bool cubeIsAbove;  // observed number 5 greater than the player's
    };
    // The cube holds 5, so 4 gives the first material, while the tie at 5 and then 6 give the
    // second. Ending on 0 also covers the way back from the second material to the first.
    for (const Step s : {Step{4, true}, Step{5, false}, Step{6, false}, Step{0, true}}) {
        SCOPED_TRACE(s.playerNumber);
        renderer->SetSharedMaterial(authored);  // so a re-applied material shows
        player->NumberHolder()->SetNumber(s.playerNumber);
        EXPECT_EQ(renderer->SharedMaterial(), s.cubeIsAbove ? above : notAbove);
    }
}

TEST_F(PlayerNumberObserverTest, ListensOnlyWhileEnabled) {
    observer->SetEnabled(false);
    player->NumberHolder()->SetNumber(9);
    EXPECT_EQ(renderer->SharedMaterial(), authored);
    observer->SetEnabled(true);
    // The number is already 9, but setting it again still raises the event, which is how the
    // observer catches up after being disabled.
    player->NumberHolder()->SetNumber(9);
    EXPECT_EQ(renderer->SharedMaterial(), notAbove);
    // The count covers the whole process, so the test compares it with a value read just before
    // the destruction, not with a fixed number.
    const std::size_t listening = EventBus<NumberCubes::PlayerNumberChangedEvent>::ListenerCount();
    auto capture = board.Host().Log().StartCapture();
    // Immediate destruction lets the next line check the count without running a frame.
    board.Host().DestroyImmediate(adder->GetSceneObject());
    EXPECT_EQ(EventBus<NumberCubes::PlayerNumberChangedEvent>::ListenerCount(), listening - 1);
    player->NumberHolder()->SetNumber(1);  // a destroyed cube's observer hears nothing
    EXPECT_TRUE(capture->Texts(host::LogLevel::Error).empty());
}

TEST_F(PlayerNumberObserverTest, AnObserverWithoutAHolderIsReportedOnceAndDisturbsNoOther) {
    host::SceneObject& stray = board.AddWall(4);
    stray.AddComponent<host::MeshRenderer>(authored);
    // Being told first, this observer would keep the adder's observer from its event if its
    // missing holder broke the delivery. The material checks on the adder's renderer below
    // therefore prove that delivery goes on.
    stray.AddComponent<NumberCubes::PlayerNumberObserver>(std::vector<host::Ref<host::Material>>{above, notAbove},
                                                          nullptr);  // added last: told first
    auto capture = board.Host().Log().StartCapture();
    player->NumberHolder()->SetNumber(4);
    EXPECT_EQ(renderer->SharedMaterial(), above);
    player->NumberHolder()->SetNumber(6);
    EXPECT_EQ(renderer->SharedMaterial(), notAbove);
    EXPECT_EQ(stray.GetComponent<host::MeshRenderer>()->SharedMaterial(), authored);
    // Two numbers were set but the whole error list must hold one line, so the second event adds
    // no repeat and the healthy observer logs nothing.
    EXPECT_EQ(capture->Texts(host::LogLevel::Error),
              std::vector<std::string>{"PlayerNumberObserver: wall (4,0) has no NumberHolder to compare with"});
}

TEST(PlayerNumberObserverContentTest, TooFewMaterialsIsReportedOnce) {
    GameBoard board;
    NumberCubes::Player& player = board.AddPlayer(0, 1);
    NumberCubes::NumberAdder& adder = board.AddAdder(2, 5);
    // The error text names both materials and a renderer, so the renderer is supplied here and the
    // empty material list is the only thing lacking.
    adder.GetSceneObject().AddComponent<host::MeshRenderer>();
    adder.GetSceneObject().AddComponent<NumberCubes::PlayerNumberObserver>(std::vector<host::Ref<host::Material>>{},
                                                                           adder.NumberHolder());
    auto capture = board.Host().Log().StartCapture();
    player.NumberHolder()->SetNumber(2);
    player.NumberHolder()->SetNumber(3);
    EXPECT_EQ(capture->Texts(host::LogLevel::Error),
              std::vector<std::string>{"PlayerNumberObserver: operator (2,0) needs two materials and a MeshRenderer"});
}

TEST(OnDestroyNotifierTest, RaisesOnceAtDestructionAndDropsRuntimeListeners) {
    GameBoard board;
    host::SceneObject& cube = board.AddWall(1);
    auto& notifier = cube.AddComponent<NumberCubes::OnDestroyNotifier>();
    std::vector<std::string> calls;
    notifier.onDestroy.AddListener([&] { calls.push_back("first"); });
    notifier.onDestroy.AddListener([&] { calls.push_back("second"); });
    board.Host().Destroy(cube);
    EXPECT_TRUE(calls.empty());  // destruction waits for the end of the frame
    // The deferred destruction is carried out in this frame, and the listeners run in the order
    // they were added. The references to the cube and its notifier must not be used after this.
    board.RunFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

TEST(OnDestroyNotifierTest, NoRuntimeListenerStaysAttached) {
    testing_support::RecordingComponent::Journal journal;  // outlives the board's objects
    GameBoard board;
    host::SceneObject& cube = board.AddWall(1);
    auto& notifier = cube.AddComponent<NumberCubes::OnDestroyNotifier>();
    notifier.onDestroy.AddListener([] {});
    notifier.onDestroy.AddListener([] {});
    // Inside a callback the destroyed component's memory outlives the call.
    auto& driver = board.Host().CreateObject("driver").AddComponent<testing_support::RecordingComponent>(journal, "d");
    // A starting value that no correct run leaves behind: if the callback never ran, 99 would
    // remain and the check for 0 would fail.
    std::size_t left = 99;
    // The count has to be read inside this callback, straight after the destruction, because the
    // notifier may not be touched once the callback has returned.
    driver.Inside("OnUpdate", [&](testing_support::RecordingComponent&) {
        board.Host().DestroyImmediate(cube);
        left = notifier.onDestroy.RuntimeListenerCount();
    });
    board.RunFrame();
    EXPECT_EQ(left, 0u);
}

TEST(OnDestroyNotifierTest, DestroyingTheComponentAloneRaisesToo) {
    GameBoard board;
    host::SceneObject& cube = board.AddWall(1);
    auto& notifier = cube.AddComponent<NumberCubes::OnDestroyNotifier>();
    int calls = 0;
    notifier.onDestroy.AddListener([&] { ++calls; });
    // Only the component is destroyed, and at once, so the listener has already run by the next
    // line with no frame in between, while the cube itself lives on.
    board.Host().DestroyImmediate(notifier);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(cube.IsAlive());
}

}  // namespace
