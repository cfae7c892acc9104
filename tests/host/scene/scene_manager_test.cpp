// Single and additive scene loads and unloads complete at the end of a frame.
#include <gtest/gtest.h>

#include "host/host.h"
#include "support/quiet_host.h"
#include "support/recording_component.h"

namespace {

using host::LoadSceneMode;
using host::Ref;
using host::SceneObject;
using testing_support::RecordingComponent;

// Drives scene loads and unloads through whole frames. The fixture registers three scene paths,
// each with a builder that creates one root object whose recorder is labelled with the path, so
// the shared journal shows which scene's objects were created or torn down. A request returns an
// operation that completes in a later RunFrame, so the tests make a request, run a frame and then
// inspect the operation, the loaded scenes and the log. The failure tests register builders that
// throw and compare the logged errors.
class SceneLoads : public ::testing::Test {
protected:
    void SetUp() override {
        h.Time().SetFixedDeltaTime(1000.0f);
        // Each scene gets a position and a path, and a load may name it by either.
        h.Scenes().SetBuildList({{0, "Scenes/Splash.json"}, {1, "Scenes/Game.json"}, {2, "Scenes/Level.json"}});
        for (const char* path : {"Scenes/Splash.json", "Scenes/Game.json", "Scenes/Level.json"}) {
            // Runs when the scene is loaded, not here. The captured path points to a string
            // literal, so it is still valid then.
            h.Scenes().RegisterContent(path, [this, path](host::Host& host, host::Scene&) {
                host.CreateObject(std::string("root of ") + path)
                    .AddComponent<RecordingComponent>(journal, path);
            });
        }
    }
    // Returns null both when the scene is not loaded and when it has no root objects.
    SceneObject* RootOf(const char* path) {
        host::Scene* scene = h.Scenes().FindScene(path);
        return scene && scene->RootCount() ? &scene->RootAt(0) : nullptr;
    }

    // Declared before the host so that it is destroyed after it; the recorders still write here
    // while the host shuts down.
    RecordingComponent::Journal journal;
    host::Host h{testing_support::QuietOptions()};
};

TEST_F(SceneLoads, ASingleLoadCompletesAtTheEndOfTheFrameAndReplacesTheOldScenes) {
    auto splash = h.Scenes().LoadSceneAsync(0);
    EXPECT_FALSE(splash->IsDone()) << "never synchronous";
    h.RunFrame(0.016f);
    ASSERT_TRUE(splash->IsDone());
    EXPECT_TRUE(splash->Succeeded());
    EXPECT_EQ(&h.Scenes().ActiveScene(), splash->GetScene().Get());
    EXPECT_EQ(h.Scenes().SceneCount(), 1u) << "the start-up scene is gone";

    std::vector<std::string> order;
    auto game = h.Scenes().LoadSceneAsync("Scenes/Game.json");
    // Callbacks run inside the RunFrame below, in the order they were added, and the scene is
    // already available to them.
    game->OnCompleted([&](host::SceneOperation& op) {
        order.push_back("first");
        EXPECT_TRUE(op.GetScene());
    });
    game->OnCompleted([&](host::SceneOperation&) { order.push_back("second"); });
    // Drops the entries from creating the splash scene. That load finished at the end of a frame,
    // so its OnStart is still to come.
    journal.clear();
    h.RunFrame(0.016f);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(splash->GetScene()) << "the splash scene was unloaded";
    // The old scene gets its full frame first, then it is torn down, and after that the new one is
    // built. The new scene's OnStart waits for the next frame.
    EXPECT_EQ(journal, (RecordingComponent::Journal{"Scenes/Splash.json.OnStart", "Scenes/Splash.json.OnUpdate",
                                                    "Scenes/Splash.json.OnDisable", "Scenes/Splash.json.OnDestroy",
                                                    "Scenes/Game.json.OnCreate", "Scenes/Game.json.OnEnable"}));
    bool late = false;
    game->OnCompleted([&](host::SceneOperation&) { late = true; });
    EXPECT_TRUE(late) << "a callback added after completion runs at once";
}

TEST_F(SceneLoads, AdditiveLoadsKeepTheActiveSceneAndUnloadRemovesOnlyTheirObjects) {
    h.Scenes().LoadSceneAsync("Scenes/Game.json");
    h.RunFrame(0.016f);
    host::Scene& game = h.Scenes().ActiveScene();
    auto level = h.Scenes().LoadSceneAsync("Scenes/Level.json", LoadSceneMode::Additive);
    h.RunFrame(0.016f);
    ASSERT_TRUE(level->Succeeded());
    EXPECT_EQ(&h.Scenes().ActiveScene(), &game);
    EXPECT_EQ(h.Scenes().SceneCount(), 2u);
    // Turns false when the object is destroyed, so it can be tested after the unload without
    // touching the object.
    Ref<SceneObject> levelRoot(RootOf("Scenes/Level.json"));
    ASSERT_TRUE(levelRoot);

    auto unload = h.Scenes().UnloadSceneAsync(*level->GetScene());
    EXPECT_TRUE(levelRoot) << "still there until the end of the frame";
    h.RunFrame(0.016f);
    EXPECT_TRUE(unload->Succeeded());
    EXPECT_FALSE(levelRoot);
    // The finished load operation does not keep its scene alive; its handle empties with the
    // unload.
    EXPECT_FALSE(level->GetScene());
    EXPECT_NE(RootOf("Scenes/Game.json"), nullptr);

    // With the level gone this is the one scene left, so the request is refused and the scene
    // remains loaded.
    auto last = h.Scenes().UnloadSceneAsync(game);
    h.RunFrame(0.016f);
    EXPECT_FALSE(last->Succeeded()) << "the last scene stays";
}

TEST_F(SceneLoads, PersistentObjectsSurviveSingleLoads) {
    h.Scenes().LoadSceneAsync("Scenes/Splash.json");
    h.RunFrame(0.016f);
    SceneObject& keeper = h.CreateObject("keeper");
    // Moves the object out of the splash scene, which the single load below unloads together with
    // its remaining objects.
    h.Scenes().MarkPersistent(keeper);
    Ref<SceneObject> keeperRef(keeper);
    Ref<SceneObject> splashRoot(RootOf("Scenes/Splash.json"));
    h.Scenes().LoadSceneAsync("Scenes/Game.json");
    h.RunFrame(0.016f);
    EXPECT_TRUE(keeperRef);
    EXPECT_FALSE(splashRoot);
    EXPECT_TRUE(keeper.GetScene().IsPersistent());
    EXPECT_EQ(keeper.GetScene().Name(), "DontDestroyOnLoad");
}

TEST_F(SceneLoads, BadRequestsFailWithAnErrorAndNothingLoads) {
    auto capture = h.Log().StartCapture();
    // Fails after creating an object, so the test also covers a scene that is half built: it must
    // not be found afterwards.
    h.Scenes().RegisterContent("Scenes/Broken.json", [](host::Host& host, host::Scene&) {
        host.CreateObject("half");
        throw std::runtime_error("the file is damaged");
    });
    h.Scenes().SetBuildList({{0, "Scenes/Broken.json"}});
    auto unknown = h.Scenes().LoadSceneAsync("Scenes/Missing.json");
    auto position = h.Scenes().LoadSceneAsync(7);
    // Three bad requests wait for the same frame. Their errors are expected in the order of the
    // requests, so one failure must not stop the next.
    auto broken = h.Scenes().LoadSceneAsync("Scenes/Broken.json", LoadSceneMode::Additive);
    h.RunFrame(0.016f);
    // A failed request still counts as done; Succeeded tells the two outcomes apart.
    EXPECT_TRUE(unknown->IsDone());
    EXPECT_FALSE(unknown->Succeeded());
    EXPECT_FALSE(position->Succeeded());
    EXPECT_FALSE(broken->Succeeded());
    EXPECT_EQ(h.Scenes().FindScene("Scenes/Broken.json"), nullptr);
    EXPECT_EQ(capture->Texts(host::LogLevel::Error),
              (std::vector<std::string>{
                  "SceneManager: the scene 'Scenes/Missing.json' is not in the build list",
                  "SceneManager: there is no scene at build position 7",
                  "SceneManager: cannot load the scene 'Scenes/Broken.json': the file is damaged"}));
}

// Neither a builder nor a completion callback may end the frame by throwing
// something that is not a std::exception.
TEST_F(SceneLoads, AnyThrownValueFromContentOrCallbacksIsLoggedAndTheFrameGoesOn) {
    auto capture = h.Log().StartCapture();
    // An int carries no message, so the log can say no more than "unknown exception".
    h.Scenes().RegisterContent("Scenes/Odd.json", [](host::Host&, host::Scene&) { throw 42; });
    h.Scenes().SetBuildList({{0, "Scenes/Odd.json"}, {1, "Scenes/Game.json"}});
    auto odd = h.Scenes().LoadSceneAsync("Scenes/Odd.json", LoadSceneMode::Additive);
    auto game = h.Scenes().LoadSceneAsync("Scenes/Game.json", LoadSceneMode::Additive);
    game->OnCompleted([](host::SceneOperation&) { throw 7; });
    ASSERT_NO_THROW(h.RunFrame(0.016f));
    EXPECT_FALSE(odd->Succeeded());
    // The callback runs after the load has succeeded, so its exception does not change the result.
    EXPECT_TRUE(game->Succeeded());
    EXPECT_EQ(capture->Texts(host::LogLevel::Error),
              (std::vector<std::string>{"SceneManager: cannot load the scene 'Scenes/Odd.json': unknown exception",
                                        "SceneManager: a completion callback threw: unknown exception"}));
    // Both loads were additive, so the scene that was active before them still is. An object
    // landing in the scene of the failed builder would report that scene's path.
    EXPECT_EQ(h.CreateObject("later").GetScene().Path(), "") << "new objects go to the active scene again";
}

TEST_F(SceneLoads, AFailedSingleLoadLeavesAnEmptySceneToCarryOnIn) {
    // Replaces the builder the fixture registered for this path.
    h.Scenes().RegisterContent("Scenes/Level.json", [](host::Host&, host::Scene&) {
        throw std::runtime_error("the file is damaged");
    });
    h.Scenes().LoadSceneAsync("Scenes/Game.json");
    h.RunFrame(0.016f);
    Ref<SceneObject> gameRoot(RootOf("Scenes/Game.json"));
    // Uses the default single mode, so the game scene is already gone when the builder throws and
    // cannot be returned to.
    auto broken = h.Scenes().LoadSceneAsync("Scenes/Level.json");
    h.RunFrame(0.016f);
    EXPECT_FALSE(broken->Succeeded());
    EXPECT_FALSE(gameRoot) << "a single load unloads the old scenes first";
    // An empty scene takes the place of the failed one, so there is still an active scene to
    // create objects in and to load from.
    ASSERT_EQ(h.Scenes().SceneCount(), 1u);
    EXPECT_EQ(h.Scenes().ActiveScene().RootCount(), 0u);
    EXPECT_NO_THROW(h.CreateObject("still works"));
    auto retry = h.Scenes().LoadSceneAsync("Scenes/Game.json");
    h.RunFrame(0.016f);
    EXPECT_TRUE(retry->Succeeded());
}

}  // namespace
