// The template and scene loaders, loads that fail part-way and must leave
// the loader able to load again, and the component that starts a run's first
// level.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/levels/load_first_level_on_init.h"
#include "framework/levels/scene_level_loader.h"
#include "framework/utility/component_surrogates.h"
#include "host/assets/asset_error.h"
#include "host/assets/template.h"
#include "levels_fixture.h"

namespace {

using namespace levels_testing;
using host::LogLevel;
using LM::LoadFirstLevelOnInit;
using LM::Loaders::SceneLevelLoader;
using Lumfield::Ostrel::Common::Utility::ComponentInitEventType;

// Position of the first info line equal to `text`, or -1.
long InfoAt(const host::LogCapture& log, const std::string& text) {
    // Only info lines are counted and the first match wins, so two results can be compared to see
    // which message was logged earlier.
    const std::vector<std::string> infos = log.Texts(LogLevel::Info);
    const auto it = std::find(infos.begin(), infos.end(), text);
    return it == infos.end() ? -1 : static_cast<long>(it - infos.begin());
}

using TemplateLoaderTest = LevelsTest;

TEST_F(TemplateLoaderTest, InstancesStandAtTheOriginUnturnedWhateverTheTemplateSays) {
    WriteGame({LevelSpec{}, LevelSpec{}});
    Boot();
    // Kept so that another copy can be made from the same template after the loader has used it.
    const host::Template& authored = *Loader().LevelDatabase().GetLevelWithIndex(1).Prefab();
    LoadFirst();
    WinAndGoOn();
    host::SceneObject& level = *Loader().CurrentLevelRuntime();
    EXPECT_EQ(level.Name(), "Level1");
    EXPECT_EQ(level.Parent(), nullptr);
    EXPECT_EQ(level.GetTransform().LocalPosition(), host::Vec3(0.0f));
    EXPECT_EQ(level.GetTransform().LocalRotation(), host::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    // The template's child comes along with the level: the root's placement is reset, its contents
    // stay.
    EXPECT_EQ(level.GetTransform().ChildCount(), 1u);
    // The template itself is untouched: the next copy is reset again.
    host::SceneObject& copy = authored.Instantiate();
    // This copy bypasses the loader and so keeps the authored offset of (3, 4, 5), which the
    // loader had replaced with the origin.
    EXPECT_EQ(copy.GetTransform().LocalPosition(), host::Vec3(3.0f, 4.0f, 5.0f));
    // The loader did not make this copy and will not unload it, so the test removes it.
    Host().DestroyImmediate(copy);
}

// A level without its template, and a listener that throws: the load ends
// with an error, IsLoading is reset and the next load goes ahead.
TEST_F(TemplateLoaderTest, AFailedLoadEndsCleanlyAndTheNextOneWorks) {
    WriteGame({LevelSpec{}, LevelSpec{}, LevelSpec{}});
    // Replaces the database that WriteGame wrote, leaving index 1 without a template. It has to
    // happen before Boot, which reads the file.
    WriteAsset("Modules/PrefabLevelDatabase.json", R"({"kind": "PrefabLevelDatabase", "levels": [
        {"prefab": "Levels/Level0"}, {"prefab": null}, {"prefab": "Levels/Level2"}]})");
    Boot();
    LoadFirst();
    Loader().LoadLevelWithIndex(1);
    Settle();
    EXPECT_FALSE(Loader().IsLoading());
    EXPECT_EQ(Errors(), std::vector<std::string>{
                            "PrefabLevelLoader (base): Loading level 1 failed: PrefabLevelLoader: The level at index 1 "
                            "of the PrefabLevelDatabase has no prefab! Assign a level template to it.\nThe load was "
                            "ended; another load can be requested."});
    EXPECT_EQ(Loader().CurrentLevelIndex(), 0) << "the indices change only once a level is in place";
    // The one completion belongs to LoadFirst; a failed load does not announce one.
    EXPECT_EQ(events_.completed.size(), 1u);

    // The previous level went with the failed load: its unload is skipped.
    Loader().LoadLevelWithIndex(2);
    Settle();
    // The index stayed 0 when the load of level 1 failed, though level 0 itself was already
    // removed. The next load therefore finds an index to unload but no object, logs this and
    // carries on.
    EXPECT_EQ(Errors().back(), "PrefabLevelLoader (base): Skipping unload because previousLevelIndex is 0, but "
                               "previousLevelRuntime is invalid!");
    EXPECT_EQ(Loader().CurrentLevelIndex(), 2);
    EXPECT_EQ(LiveLevels(), std::vector<std::string>{"Level2"});

    struct Thrower {
        // Allows exactly one failure: the first call sees 1 and throws, the second sees 0 and
        // returns.
        int left = 1;
        void OnStarted(host::Object*, LevelLoadStartedEvent) {
            if (left-- > 0) throw std::runtime_error("a listener failed");
        }
    } thrower;
    using Lumfield::Ostrel::Common::EventBus::EventBus;
    using Lumfield::Ostrel::Common::EventBus::MakeListener;
    EventBus<LevelLoadStartedEvent>::AddListener(MakeListener<&Thrower::OnStarted>(&thrower));
    Loader().ReloadCurrentLevel();
    // Checked without running a frame, since the started event is emitted inside
    // ReloadCurrentLevel and the failure is handled there too.
    EXPECT_EQ(Errors().back(), "PrefabLevelLoader (base): Loading level 2 failed: a listener failed\nThe load was "
                               "ended; another load can be requested.");
    EXPECT_FALSE(Loader().IsLoading());
    // The thrower is used up by now, so the same request goes through and counts as a reload of
    // level 2.
    Loader().ReloadCurrentLevel();
    Settle();
    EXPECT_EQ(events_.completed.back().CurrentLevelIndexAfterLoad(), 2);
    EXPECT_TRUE(events_.completed.back().IsReload());
    EXPECT_EQ(LiveLevels(), std::vector<std::string>{"Level2"});
}

// A listener of the completed event that throws: the level is in place, so
// the failure is the listener's own, and every other listener (the
// progression manager's reset among them) still hears the completion.
TEST_F(TemplateLoaderTest, AFailingCompletedListenerIsReportedAsItselfAndTheLoadFinishes) {
    WriteGame({LevelSpec{}, LevelSpec{}, LevelSpec{}});
    Boot();
    LoadFirst();
    struct Thrower {
        void OnCompleted(host::Object*, LevelLoadCompletedEvent) { throw std::runtime_error("a listener failed"); }
    } thrower;
    using Lumfield::Ostrel::Common::EventBus::EventBus;
    using Lumfield::Ostrel::Common::EventBus::MakeListener;
    // Added after the fixture's own listeners, so they are called first. This one throws at each
    // completion, not just once.
    EventBus<LevelLoadCompletedEvent>::AddListener(MakeListener<&Thrower::OnCompleted>(&thrower));
    WinAndGoOn();
    // Worded differently from a failed load: the level is in place and stays there, so there is
    // nothing to retry.
    EXPECT_EQ(Errors(), std::vector<std::string>{"PrefabLevelLoader (base): Level 1 is loaded, but a listener of "
                                                  "LevelLoadCompletedEvent failed: a listener failed"});
    EXPECT_FALSE(Loader().IsLoading());
    EXPECT_EQ(Loader().CurrentLevelIndex(), 1);
    // The index, the virtual index and the live level must agree just as after an undisturbed
    // load.
    EXPECT_EQ(Loader().VirtualCurrentLevelIndex(), 1);
    EXPECT_EQ(LiveLevels(), std::vector<std::string>{"Level1"});
    EXPECT_EQ(events_.completed.size(), 2u) << "the listeners added before it heard the completion";
    // Were the flag still set, the win below would be taken as already handled and the game would
    // stay on level 1.
    EXPECT_FALSE(Progression().DidHandleCompleteForCurrentLevel()) << "the progression manager was reset";
    // So the loaded level's win counts, and the game goes on.
    WinAndGoOn();
    EXPECT_EQ(Loader().CurrentLevelIndex(), 2);
    // The stored index is that of the level just won, 1, and not of level 2, which is now loaded.
    EXPECT_EQ(Host().Preferences().GetInt(kLastKey), 1);
    // A newly made listener with the same target and method is enough to find the registered one.
    // It is removed here because thrower ends with the test body, while the fixture's host lives
    // on.
    EventBus<LevelLoadCompletedEvent>::RemoveListener(MakeListener<&Thrower::OnCompleted>(&thrower));
}

TEST_F(TemplateLoaderTest, ALoadWhoseRoutineIsStoppedEndsAndTheNextOneWorks) {
    WriteGame({LevelSpec{}, LevelSpec{}});
    Boot();
    LoadFirst();
    Loader().LoadNextLevel();
    // The old level has to be gone before the new one is built, so the load is still under way
    // here and can be interrupted.
    ASSERT_TRUE(Loader().IsLoading());
    auto* surrogate = Lumfield::Ostrel::Common::Utility::GlobalComponentSurrogate::Instance();
    // The surrogate's object carries the load routine, so destroying it stops the routine midway,
    // with no exception for the loader to catch.
    Host().DestroyImmediate(surrogate->GetSceneObject());
    Host().RunFrame(kFrame);
    EXPECT_FALSE(Loader().IsLoading());
    // A stopped routine gets its own message, distinct from that of a load that failed.
    EXPECT_EQ(Errors(), std::vector<std::string>{"PrefabLevelLoader (base): The load of level 1 was stopped before it "
                                                  "finished."});
    // The interrupted load left the index at 0, so "next" means level 1 once more. The object that
    // ran the routine is gone, so this load also needs a new surrogate.
    Loader().LoadNextLevel();
    Settle();
    EXPECT_EQ(Loader().CurrentLevelIndex(), 1);
    EXPECT_EQ(LiveLevels(), std::vector<std::string>{"Level1"});
}

TEST_F(TemplateLoaderTest, NoLevelIsBuiltWhileTheHostShutsDown) {
    WriteGame({LevelSpec{"Normal", R"({"kind": "LevelProbe"})"}, LevelSpec{}});
    Boot();
    LoadFirst();
    // Level 0 asks for the next level while it is being destroyed, which here happens during the
    // host's shutdown. Set after LoadFirst, so that nothing earlier triggers it.
    LevelProbe::OnDestroyAction() = [] { PrefabLevelLoader::Instance().LoadNextLevel(); };
    // Held by the test through a shared pointer, so the lines can still be read after StopHost.
    const std::shared_ptr<host::LogCapture> log = Host().Log().StartCapture();
    StopHost();
    EXPECT_TRUE(log->Contains(LogLevel::Warning,
                              "PrefabLevelLoader (base): The host is shutting down. Ignoring load request."));
    // The warning alone would not prove that the request was dropped; the absence of the loading
    // line does.
    EXPECT_FALSE(log->Contains(LogLevel::Info, "PrefabLevelLoader: Loading Level1"));
}

// Level scenes in a build list, each with one root tagged "Level" carrying a probe.
class SceneLoaderTest : public LevelsTest {
protected:
    // The mode is pasted unchecked into the loader's file, so a test can also author a mode that
    // does not exist.
    void WriteSceneGame(const char* mode) {
        // Writes no template levels, but supplies the modules that the registry below names and
        // this method does not write: the event bus configuration, the service locator and the
        // progression manager.
        WriteGame({});
        // In these format strings doubled braces stand for one literal brace, and "{}" is the
        // slot: i = 1 gives Scenes/Level1.json with a root named "Level1".
        for (int i = 0; i < 2; ++i)
            WriteAsset(fmt::format("Scenes/Level{}.json", i),
                       fmt::format(R"({{"kind": "Scene", "objects": [{{"name": "Level{}", "tag": "Level",
                           "components": [{{"kind": "LevelProbe"}}]}}]}})",
                                   i));
        WriteAsset("BuildList.json", R"({"kind": "BuildList", "scenes": [
            {"position": 0, "path": "Scenes/Level0"}, {"position": 1, "path": "Scenes/Level1"}]})");
        // The third level names a scene that has neither a file nor a place in the build list, for
        // the test of a load that fails.
        WriteAsset("Modules/SceneLevelDatabase.json", R"({"kind": "SceneLevelDatabase", "levels": [
            {"sceneReference": "Scenes/Level0"}, {"sceneReference": "Scenes/Level1"},
            {"sceneReference": "Scenes/Missing"}]})");
        WriteAsset("Modules/SceneLevelLoader.json",
                   fmt::format(R"({{"kind": "SceneLevelLoader", "LevelLoadMethodAfterCompletion": "Linear",
                       "LevelSceneLoadMode": "{}"}})",
                               mode));
        // Replaces the registry from WriteGame. The order matters: a level loader has to come
        // after the LevelServiceLocator.
        WriteAsset("Resources/ModuleRegistry.json", R"({"kind": "ModuleRegistry", "modules": ["Modules/EventBusConfig",
            "Modules/LevelServiceLocator", "Modules/SceneLevelDatabase", "Modules/SceneLevelLoader",
            "Modules/ProgressionManager"]})");
    }
    SceneLevelLoader& SceneLoader() { return SceneLevelLoader::Instance(); }
    int SettleScenes() {
        int frames = 0;
        // The limit keeps a load that never ends from hanging the test. In that case 20 is
        // returned and IsLoading is still true, so callers check the state afterwards.
        while (SceneLoader().IsLoading() && frames < 20) {
            Host().RunFrame(kFrame);
            ++frames;
        }
        return frames;
    }
};

TEST_F(SceneLoaderTest, AdditiveLoadsUnloadThePreviousSceneBeforeTheNextOneLoads) {
    WriteSceneGame("Additive");
    Boot();
    SceneLoader().LoadFirstLevel();
    // Unlike the failing reload of a template level, nothing is decided inside the call, so frames
    // have to run before the result can be read.
    EXPECT_TRUE(SceneLoader().IsLoading()) << "a scene loads at the end of a frame";
    SettleScenes();
    ASSERT_TRUE(SceneLoader().CurrentLevelRuntime());
    EXPECT_EQ(SceneLoader().CurrentLevelRuntime()->Path(), "Scenes/Level0");
    EXPECT_EQ(Host().Scenes().SceneCount(), 2u) << "added to the start-up scene";
    EXPECT_NE(&Host().Scenes().ActiveScene(), SceneLoader().CurrentLevelRuntime().Get()) << "not made active";

    SceneLoader().LoadNextLevel();
    SettleScenes();
    const long unloading = InfoAt(Log(), "SceneLevelLoader: Unloading Scenes/Level0");
    const long loading = InfoAt(Log(), "SceneLevelLoader: Loading Scenes/Level1");
    // Needed before the comparison: a missing unload line gives -1, which is less than any real
    // position and would pass. A missing loading line fails the comparison by itself.
    ASSERT_GE(unloading, 0);
    EXPECT_LT(unloading, loading);
    EXPECT_EQ(SceneLoader().CurrentLevelRuntime()->Path(), "Scenes/Level1");
    EXPECT_EQ(Host().Scenes().FindScene("Scenes/Level0"), nullptr);
    EXPECT_EQ(SceneLoader().CurrentLevelIndex(), 1);
    ASSERT_EQ(LevelProbe::Sightings().size(), 2u);
    // The second sighting lists Level1 alone, so the two levels were not present together at that
    // point.
    EXPECT_EQ(LevelProbe::Sightings()[1], std::vector<std::string>{"Level1"});
    EXPECT_TRUE(InfoAt(Log(), "SceneLevelLoader: Cleaning up") >= 0);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SceneLoaderTest, SingleLoadsReplaceTheScenesWithoutAnUnloadCall) {
    WriteSceneGame("Single");
    Boot();
    SceneLoader().LoadFirstLevel();
    SettleScenes();
    SceneLoader().LoadNextLevel();
    SettleScenes();
    // Logged twice, once for the first load and once for the next, because in this mode the new
    // scene pushes out the old ones by itself.
    EXPECT_EQ(CountLogged(LogLevel::Info, "SceneLevelLoader (base): Skipping unload because the loader specified it "
                                          "doesn't need an unload call."),
              2u);
    EXPECT_EQ(InfoAt(Log(), "SceneLevelLoader: Unloading Scenes/Level0"), -1);
    // Even the start-up scene has been replaced, where the additive mode keeps it and counts 2.
    EXPECT_EQ(Host().Scenes().SceneCount(), 1u);
    EXPECT_EQ(SceneLoader().CurrentLevelRuntime()->Path(), "Scenes/Level1");
    EXPECT_EQ(LiveLevels(), std::vector<std::string>{"Level1"});
    EXPECT_FALSE(SceneLoader().IsLoading()) << "the load routine outlived the scenes it replaced";
}

TEST_F(SceneLoaderTest, ASceneThatCannotLoadEndsTheLoadWithAnError) {
    WriteSceneGame("Additive");
    Boot();
    SceneLoader().LoadFirstLevel();
    SettleScenes();
    // Index 2 is in the level database, so the request is accepted and fails only when the scene
    // is to be loaded.
    SceneLoader().LoadLevelWithIndex(2);
    SettleScenes();
    EXPECT_FALSE(SceneLoader().IsLoading());
    EXPECT_EQ(Errors().back(), "SceneLevelLoader (base): Loading level 2 failed: SceneLevelLoader: The level scene "
                               "'Scenes/Missing' could not be loaded.\nThe load was ended; another load can be "
                               "requested.");
    // Shows that the failure left no state behind that would block a later request.
    SceneLoader().LoadLevelWithIndex(1);
    SettleScenes();
    EXPECT_EQ(SceneLoader().CurrentLevelRuntime()->Path(), "Scenes/Level1");
}

// The load mode is checked when the loader's asset is read, naming the
// field; a load never meets a mode it cannot carry out.
TEST_F(SceneLoaderTest, AnUnknownLoadModeIsRefusedWhenTheLoaderIsRead) {
    // The slot in the loader's file stands inside quotes, so "2" arrives as text and is refused
    // just like an unknown word.
    for (const char* mode : {"Sideways", "2"}) {
        SCOPED_TRACE(mode);
        WriteSceneGame(mode);
        // MessageOf returns an empty text when nothing of this type is thrown, so a Boot that
        // succeeds fails the search below.
        const std::string message = MessageOf<host::AssetError>([&] { Boot(); });
        EXPECT_NE(message.find("Modules/SceneLevelLoader.json: field 'LevelSceneLoadMode': expected one of Single, "
                               "Additive"),
                  std::string::npos)
            << message;
    }
}

using FirstLevelOnInitTest = LevelsTest;

TEST_F(FirstLevelOnInitTest, StartsTheFirstLevelAtItsMoment) {
    WriteGame({LevelSpec{}, LevelSpec{}});
    // The same component with its moment authored as creation, kept for the second half of the
    // test.
    WriteAsset("Templates/Starter.json", R"({"kind": "Template", "root": {"name": "Starter",
        "components": [{"kind": "LoadFirstLevelOnInit", "actionTime": "AtCreation"}]}})");
    // Level 0 is stored as won, so the first level of this session is the one after it, index 1.
    StoreProgress({0});
    Boot();
    // Default: before its first frame.
    host::SceneObject& game = Host().CreateObject("Game");
    auto& starter = game.AddComponent<LoadFirstLevelOnInit>();
    EXPECT_EQ(starter.ActionTime(), ComponentInitEventType::AtFirstFrame);
    // Adding the component does not load anything yet; its default moment is still to come.
    EXPECT_FALSE(Loader().HasFirstLevelOfTheSessionLoaded());
    // One frame suffices because there is no earlier level whose removal the load would have to
    // wait for.
    Host().RunFrame(kFrame);
    EXPECT_EQ(Loader().CurrentLevelIndex(), 1);
    EXPECT_EQ(LiveLevels(), std::vector<std::string>{"Level1"});

    // Authored at creation: a second first load, with its warning.
    Host().Assets().LoadAsset<host::Template>("Templates/Starter").Instantiate();
    // It loads the same level again (as a first load, not a reload): started
    // at once, finished once the old copy is gone at the end of the frame.
    ASSERT_EQ(events_.started.size(), 2u);
    EXPECT_FALSE(events_.started[1].IsReload());
    EXPECT_TRUE(Loader().IsLoading());
    Settle();
    EXPECT_EQ(Loader().CurrentLevelIndex(), 1);
    // The name appears once, so the old copy was removed and not left beside the new one.
    EXPECT_EQ(LiveLevels(), std::vector<std::string>{"Level1"});
    EXPECT_TRUE(Logged(LogLevel::Warning, "PrefabLevelLoader (base): LoadFirstLevel is called, but first level has "
                                          "already loaded. Continuing anyway."));
}

TEST_F(FirstLevelOnInitTest, WithoutALoaderItReportsTheRegistryFault) {
    // The third argument is the list of modules to register; the loader is left out of it.
    WriteGame({LevelSpec{}}, LoaderSpec{}, {"EventBusConfig", "LevelServiceLocator", "PrefabLevelDatabase"});
    Boot();
    // With this moment the attempt is made while the component is being added, so no frame is
    // needed before looking at the log.
    Host().CreateObject("Game").AddComponent<LoadFirstLevelOnInit>(ComponentInitEventType::AtCreation);
    // Stops the test when the count is wrong, so that reading the first error below cannot go out
    // of range.
    ASSERT_EQ(Errors().size(), 1u);
    // Searched for as a part, so the logged error may carry more text around it. The fault arrives
    // as a log line, and adding the component does not throw.
    EXPECT_NE(Errors()[0].find("LoadFirstLevelOnInit: No level loader is registered! Add a level loader to the module "
                               "registry, after the LevelServiceLocator."),
              std::string::npos)
        << Errors()[0];
}

}  // namespace
