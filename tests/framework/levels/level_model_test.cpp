// The level model read from asset files, the locator's registrations in the
// two start-up passes, and the records the loader sends.
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/bootstrapper.h"
#include "framework/core/ostrel_exception.h"
#include "framework/levels/level_start_event.h"
#include "framework/levels/prefab_level_database.h"
#include "framework/levels/scene_level_database.h"
#include "framework/levels/scene_level_loader.h"
#include "framework/utility/level_name.h"
#include "levels_fixture.h"

namespace {

using namespace levels_testing;
using host::LogLevel;
using LM::Databases::PrefabLevelDatabase;
using LM::Databases::SceneLevelDatabase;
using LM::LevelServiceLocator;
using LM::Levels::LevelType;
using Lumfield::Ostrel::Common::Core::OstrelCommonException;
using Lumfield::Ostrel::Common::ModuleManagement::Bootstrapper;

// Adds start-up failures to the fixture, for tests whose module registry is meant to be rejected.
class LevelModelTest : public LevelsTest {
protected:
    // Boots and returns the start-up failure's message ("" when none).
    std::string BootFailure() {
        // Each call starts a host of its own, so a test can write a second game and boot again.
        // Only OstrelCommonException is turned into text; an AssetError passes through to the
        // caller.
        StartHost(testing_support::QuietOptions());
        return MessageOf<OstrelCommonException>([] { Bootstrapper::Bootstrap(); });
    }
    // Looked up on each call instead of being kept, because a test that starts the host twice must
    // not hold on to the earlier locator.
    LevelServiceLocator& Locator() { return LevelServiceLocator::Instance(); }
};

TEST_F(LevelModelTest, TheDatabaseReadsItsEntriesAndEveryServiceRegistersOnce) {
    WriteGame({LevelSpec{"Tutorial"}, LevelSpec{"Normal"}, LevelSpec{"Bonus"}});
    Boot();
    const PrefabLevelDatabase& database = PrefabLevelDatabase::Instance();
    ASSERT_EQ(database.LevelCount(), 3);
    const LevelType types[] = {LevelType::Tutorial, LevelType::Normal, LevelType::Bonus};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(database[i].LevelType(), types[i]);
        // Checks the prefab path as well as the type, so entries read in the wrong order would be
        // noticed.
        EXPECT_EQ(database.GetLevelWithIndex(i).Prefab()->AssetPath(), "Levels/Level" + std::to_string(i) + ".json");
    }
    // With three levels the last valid index is 2. The database throws here instead of wrapping;
    // the correction of indices belongs to the loader.
    EXPECT_THROW(database.GetLevelWithIndex(3), std::out_of_range);

    EXPECT_EQ(Locator().ActiveLoader(), &Loader());
    EXPECT_EQ(Locator().ActiveDatabase(), &database);
    EXPECT_EQ(Locator().ActiveProgressionManager(), &Progression());
    // First pass: loader and progression manager; second pass: the database.
    const std::vector<std::string> infos = Log().Texts(LogLevel::Info);
    // Gives the position of a line in the log, or the number of lines if it is missing. Asserting
    // that the database line was found is enough for all three, as the other two must come before
    // it.
    const auto at = [&](const std::string& text) { return std::find(infos.begin(), infos.end(), text) - infos.begin(); };
    const auto loader = at("LevelServiceLocator: Registering level loader (PrefabLevelLoader)");
    const auto progression = at("LevelServiceLocator: Registering progression manager (ProgressionManager)");
    const auto databaseLine = at("LevelServiceLocator: Registering level database (PrefabLevelDatabase)");
    ASSERT_LT(databaseLine, static_cast<long>(infos.size()));
    EXPECT_LT(loader, progression);
    EXPECT_LT(progression, databaseLine);

    // The same object again: a warning each, nothing changes.
    Locator().RegisterActiveLoader(Loader());
    Locator().RegisterActiveDatabase(PrefabLevelDatabase::Instance());
    Locator().RegisterActiveProgressionManager(Progression());
    EXPECT_EQ(Warnings(), (std::vector<std::string>{
                              "LevelServiceLocator: The same level loader is trying to register itself again. Ignoring.",
                              "LevelServiceLocator: The same level database is trying to register itself again. "
                              "Ignoring.",
                              "LevelServiceLocator: The same progression manager is trying to register itself again. "
                              "Ignoring."}));
    EXPECT_EQ(Locator().ActiveLoader(), &Loader());
}

TEST_F(LevelModelTest, ASecondLoaderOrDatabaseFailsStartUpAndTheFirstStays) {
    // Both loaders are listed after the locator, with PrefabLevelLoader first. It is therefore the
    // one registered when SceneLevelLoader fails, and a failed start-up must leave it as the
    // active loader.
    WriteGame({LevelSpec{}}, LoaderSpec{},
              {"EventBusConfig", "LevelServiceLocator", "PrefabLevelDatabase", "PrefabLevelLoader", "SceneLevelLoader"});
    WriteAsset("Modules/SceneLevelLoader.json", R"({"kind": "SceneLevelLoader"})");
    EXPECT_EQ(BootFailure(), "LevelServiceLocator: Multiple level loaders detected! Check the module registry and make "
                             "sure there is only one level loader registered.");
    EXPECT_EQ(Locator().ActiveLoader(), &Loader());

    // The same check for databases, in a fresh start-up. The second database has no levels, which
    // shows that an empty one is merely logged as an error while a duplicate stops start-up with
    // an exception.
    WriteGame({LevelSpec{}}, LoaderSpec{},
              {"EventBusConfig", "LevelServiceLocator", "PrefabLevelDatabase", "SceneLevelDatabase"});
    WriteAsset("Modules/SceneLevelDatabase.json", R"({"kind": "SceneLevelDatabase", "levels": []})");
    EXPECT_EQ(BootFailure(), "LevelServiceLocator: Multiple level databases detected! Check the module registry and "
                             "make sure there is only one level database registered.");
    EXPECT_EQ(Locator().ActiveDatabase(), &PrefabLevelDatabase::Instance());
    // The empty database was reported in the first pass, and start-up went on.
    EXPECT_EQ(Errors(), std::vector<std::string>{"SceneLevelDatabase (base): Level count is 0. Did you forget to "
                                                  "register your levels on the level database?"});
}

TEST_F(LevelModelTest, ADestroyedProgressionManagerMakesRoomForANewOne) {
    WriteGame({LevelSpec{}});
    Boot();
    // This manager is added after start-up, so it plays no part in the boot and registers only
    // when the test asks for it.
    ProgressionManager& other = Host().Assets().Add("Other", std::make_unique<ProgressionManager>());
    EXPECT_EQ(MessageOf<OstrelCommonException>([&] { Locator().RegisterActiveProgressionManager(other); }),
              "LevelServiceLocator: Multiple progression managers detected! Check the module registry and make sure "
              "there is only one progression manager registered.");
    EXPECT_EQ(Locator().ActiveProgressionManager(), &Progression());

    // Once the registered manager is destroyed, the locator must report nullptr rather than a
    // dangling pointer. That empty slot is what lets `other` register, although the same call
    // threw while the first manager was alive.
    Host().Assets().Unload(Progression());
    EXPECT_EQ(Locator().ActiveProgressionManager(), nullptr);
    Locator().RegisterActiveProgressionManager(other);
    EXPECT_EQ(Locator().ActiveProgressionManager(), &other);
}

// The third argument of WriteGame is the order of the module registry. Only services that register
// in the first pass need the locator to be listed before them.
TEST_F(LevelModelTest, TheRegistryOrderMattersOnlyForTheFirstPassServices) {
    // A database before the locator registers anyway: databases register in the second pass.
    WriteGame({LevelSpec{}}, LoaderSpec{},
              {"EventBusConfig", "PrefabLevelDatabase", "LevelServiceLocator", "PrefabLevelLoader", "ProgressionManager"});
    EXPECT_EQ(BootFailure(), "");
    EXPECT_EQ(Locator().ActiveDatabase(), &PrefabLevelDatabase::Instance());

    // A loader before the locator fails its first pass.
    WriteGame({LevelSpec{}}, LoaderSpec{},
              {"EventBusConfig", "PrefabLevelLoader", "LevelServiceLocator", "PrefabLevelDatabase", "ProgressionManager"});
    EXPECT_EQ(BootFailure(), "No instances of LevelServiceLocator is registered! Make sure you have an instance "
                             "registered on the ModuleRegistry.");
}

// An empty database does not stop start-up. The loader has to refuse the request itself, since
// correcting an index by a remainder would divide by a level count of 0. It logs an error, raises
// no started event and stays idle.
TEST_F(LevelModelTest, AnEmptyDatabaseIsReportedAndLoadsFromItAreRefused) {
    WriteGame({});
    Boot();
    EXPECT_EQ(Errors(), std::vector<std::string>{"PrefabLevelDatabase (base): Level count is 0. Did you forget to "
                                                  "register your levels on the level database?"});
    Loader().LoadFirstLevel();
    EXPECT_EQ(Errors().back(), "PrefabLevelLoader (base): Cannot load level 0: the level database has no levels. "
                               "Ignoring load request.");
    EXPECT_FALSE(Loader().IsLoading());
    EXPECT_TRUE(events_.started.empty());
}

// The event takes both indices from the active loader at the time of the call. Before any load
// that is -1 with the recovered virtual index 6; after the first load it is 0 and 7.
TEST_F(LevelModelTest, LevelStartEventReadsTheActiveLoader) {
    WriteGame({LevelSpec{}, LevelSpec{}});
    StoreProgress({std::nullopt, std::nullopt, 6});
    Boot();
    const auto before = Lumfield::Ostrel::Common::LevelStartEvent::CurrentLevel();
    EXPECT_EQ(before.LevelIndex, -1);
    EXPECT_EQ(before.VirtualIndex, 6);
    LoadFirst();
    const auto after = Lumfield::Ostrel::Common::LevelStartEvent::CurrentLevel();
    EXPECT_EQ(after.LevelIndex, 0);
    EXPECT_EQ(after.VirtualIndex, 7);
}

// Start-up succeeds without a loader, database or progression manager. The Active getters then
// return nullptr, while the Require functions throw and put the caller's name in front of the
// message, which is why LevelStartEvent appears in the last one.
TEST_F(LevelModelTest, AServiceMissingFromTheRegistryIsNamedWithItsRemedy) {
    WriteGame({}, LoaderSpec{}, {"EventBusConfig", "LevelServiceLocator"});
    Boot();
    EXPECT_EQ(Locator().ActiveLoader(), nullptr);
    EXPECT_EQ(MessageOf<OstrelCommonException>([&] { (void)Locator().RequireActiveLoader("Caller"); }),
              "Caller: No level loader is registered! Add a level loader to the module registry, after the "
              "LevelServiceLocator.");
    EXPECT_EQ(MessageOf<OstrelCommonException>([&] { (void)Locator().RequireActiveDatabase("Caller"); }),
              "Caller: No level database is registered! Add a level database to the module registry.");
    EXPECT_EQ(MessageOf<OstrelCommonException>([&] { (void)Locator().RequireActiveProgressionManager("Caller"); }),
              "Caller: No progression manager is registered! Add a ProgressionManager to the module registry, after "
              "the LevelServiceLocator.");
    EXPECT_EQ(MessageOf<OstrelCommonException>([] { (void)Lumfield::Ostrel::Common::LevelStartEvent::CurrentLevel(); }),
              "LevelStartEvent: No level loader is registered! Add a level loader to the module registry, after the "
              "LevelServiceLocator.");
}

// Needs no host, since the records are plain values. The level name is built from the index after
// the load, so going from 2 to 0 gives Level_0. The started record has no name line in its
// summary.
TEST(LevelRecords, CarryTheirFieldsAndTheLevelName) {
    EXPECT_EQ(Lumfield::Ostrel::Common::Utility::Utils::GetLevelName(3), "Level_3");
    const LevelLoadCompletedEvent completed(2, 0, false, 5, 6);
    EXPECT_EQ(completed.CurrentLevelNameAfterLoad(), "Level_0");
    EXPECT_EQ(Lumfield::Ostrel::Common::Utility::Extensions::ToObjectSummaryString(completed),
              "CurrentLevelIndexBeforeLoad: 2\nCurrentLevelIndexAfterLoad: 0\nIsReload: False\n"
              "VirtualLevelIndexBeforeLoad: 5\nVirtualLevelIndexAfterLoad: 6\nCurrentLevelNameAfterLoad: Level_0\n");
    const LevelLoadStartedEvent started(-1, 4, true, 3, 3);
    EXPECT_EQ(Lumfield::Ostrel::Common::Utility::Extensions::ToObjectSummaryString(started),
              "CurrentLevelIndexBeforeLoad: -1\nCurrentLevelIndexAfterLoad: 4\nIsReload: True\n"
              "VirtualLevelIndexBeforeLoad: 3\nVirtualLevelIndexAfterLoad: 3\n");
}

TEST_F(LevelModelTest, AFaultyEntryNamesItsField) {
    WriteGame({LevelSpec{"Boss"}});
    EXPECT_THROW(BootFailure(), host::AssetError);
    // The asset is loaded directly to get at the message, which EXPECT_THROW discards. It must
    // contain the path to the faulty field, including the index of the entry, so that the line in
    // the asset can be found.
    try {
        Host().Assets().LoadAsset("Modules/PrefabLevelDatabase");
        FAIL() << "the entry's type is not a LevelType";
    } catch (const host::AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("levels[0].levelType"), std::string::npos) << e.what();
    }
}

}  // namespace
