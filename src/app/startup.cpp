/*
 * Boots the framework's modules, checks a requested first level against the level database and
 * asks for the first scene. Begin does this once and stops at the first step that fails.
 * BetweenFrames then waits for the scene's own level starter to appear and loads the requested
 * level in its place.
 */
#include "startup.h"

#include <iostream>

#include <fmt/format.h>

#include "framework/core/bootstrapper.h"
#include "framework/levels/i_level_database.h"
#include "framework/levels/i_level_loader.h"
#include "framework/levels/level_service_locator.h"
#include "framework/levels/load_first_level_on_init.h"
#include "framework/presentation/debug_menu_secret_trigger.h"
#include "host/host.h"

namespace app {

namespace LM = Lumfield::Ostrel::Common::LevelManagement;

namespace {

void Refuse(host::Host& host, const std::string& why) {
    host.Log().Error("numbercubes: " + why);
    std::cerr << "numbercubes: " << why << "\n";
}

// A faulty trigger asset is reported; the game goes on without it.
void CreateDebugMenuTrigger(host::Host& host) {
    try {
        Lumfield::Ostrel::Common::DebugMenuSecretTrigger::CreateAtStartup(host);
    } catch (const std::exception& e) {
        host.Log().Error(std::string("DebugMenuSecretTrigger: the trigger could not be created: ") + e.what());
    }
}

}  // namespace

bool StartUp::Begin() {
    try {
        Lumfield::Ostrel::Common::ModuleManagement::Bootstrapper::Bootstrap();
    } catch (const std::exception& e) {
        host_.Log().Error(std::string("Bootstrapper: start-up failed: ") + e.what());
        std::cerr << "numbercubes: start-up failed: " << e.what() << "\n";
        return false;
    }
    if (firstLevel_) {
        const LM::Databases::ILevelDatabase* database = LM::LevelServiceLocator::Instance().ActiveDatabase();
        // Without an active database the count is 0 and any index from 0 up is refused. With 12
        // levels, 11 passes and 12 does not.
        const int count = database ? database->LevelCount() : 0;
        if (*firstLevel_ >= count) {
            Refuse(host_, fmt::format("--level {}: the level database has {} levels (indices 0 to {})", *firstLevel_,
                                      count, count - 1));
            return false;
        }
    }
    const std::string firstScene = host_.Scenes().PathAtBuildPosition(0);
    if (firstScene.empty()) {
        Refuse(host_, "the asset folder's BuildList.json lists no scene at build position 0");
        return false;
    }
    host_.Log().Info("numbercubes: loading the first scene, " + firstScene);
    // The callback captures the host rather than this StartUp, since it runs when the load
    // completes, after Begin may have returned.
    host::Host* host = &host_;
    host_.Scenes().LoadSceneAsync(0)->OnCompleted([host](host::SceneOperation& operation) {
        if (operation.Succeeded()) CreateDebugMenuTrigger(*host);
    });
    return true;
}

void StartUp::BetweenFrames() {
    if (!firstLevel_) return;
    for (LM::LoadFirstLevelOnInit* starter : host_.FindComponents<LM::LoadFirstLevelOnInit>()) {
        if (starter->HasStarted() || !starter->Enabled()) continue;
        // Disabled before it has started, so that it does not load its own first level besides the
        // requested one.
        starter->SetEnabled(false);
        LM::Loaders::ILevelLoader* loader = LM::LevelServiceLocator::Instance().ActiveLoader();
        if (!loader) return;
        host_.Log().Info(fmt::format("numbercubes: --level {}: the game starts at that level", *firstLevel_));
        loader->LoadFirstLevelWithIndex(*firstLevel_);
        // Makes the override happen once: later calls return at the top, and starters found
        // afterwards run as usual.
        firstLevel_.reset();
        return;
    }
}

}  // namespace app
