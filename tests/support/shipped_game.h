#pragma once

// The game on its shipped asset folder, booted as the program boots it (the
// module registry, the level services, a preference file in a temporary
// folder), with a level loaded through the level loader and played through
// the real pointer path, frame by frame. For the test programs that link
// nc_game.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "framework/core/bootstrapper.h"
#include "framework/levels/i_level_database.h"
#include "framework/levels/level_service_locator.h"
#include "framework/levels/prefab_level_loader.h"
#include "game/gameplay/game_config.h"
#include "game/gameplay/player.h"
#include "game/gameplay/player_presenter.h"
#include "host/assets/template.h"
#include "host/host.h"
#include "support/finger.h"
#include "support/quiet_host.h"
#include "support/shipped_assets.h"
#include "support/temp_dir.h"

namespace testing_support {

class ShippedGame {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    // The default window of the front end, 540 x 960 at its fallback density.
    explicit ShippedGame(host::Vec2 screen = host::Vec2(540.0f, 960.0f), float dpi = 160.0f) {
        host_.emplace(QuietOptions(temp_.Path() / "preferences.json"));
        log_ = host_->Log().StartCapture();
        host_->Input().GetScreen().SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
        host_->Input().GetScreen().SetDpi(dpi);
        host_->Assets().Mount(ShippedAssets());
        Lumfield::Ostrel::Common::ModuleManagement::Bootstrapper::Bootstrap();
        // The game scene's view of the board: its camera and light.
        host_->Assets().LoadAsset<host::Template>("Templates/BoardView").Instantiate();
    }
    ~ShippedGame() {
        host_.reset();
    }
    ShippedGame(const ShippedGame&) = delete;
    ShippedGame& operator=(const ShippedGame&) = delete;

    host::Host& Host() { return *host_; }
    host::LogCapture& Log() { return *log_; }
    const std::filesystem::path& Folder() const { return temp_.Path(); }

    static Lumfield::Ostrel::Common::LevelManagement::Loaders::PrefabLevelLoader& Loader() {
        return Lumfield::Ostrel::Common::LevelManagement::Loaders::PrefabLevelLoader::Instance();
    }
    static std::int32_t LevelCount() {
        return Lumfield::Ostrel::Common::LevelManagement::LevelServiceLocator::Instance().ActiveDatabase()->LevelCount();
    }

    // Loads the level at a database index (the first of the run as the
    // game's --level does) and runs until the load is over and the play
    // menu's entry has played.
    void LoadLevel(std::int32_t index) {
        if (Loader().HasFirstLevelOfTheSessionLoaded()) Loader().LoadLevelWithIndex(index);
        else Loader().LoadFirstLevelWithIndex(index);
        Settle();
        RunFrames(40);
    }
    void Settle() {
        RunFrame();
        for (int i = 0; i < 120 && Loader().IsLoading(); ++i) RunFrame();
        RunFrame();
    }

    void RunFrame() { host_->RunFrame(kFrame); }
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) RunFrame();
    }

    NumberCubes::PlayerPresenter* Presenter() { return host_->FindComponent<NumberCubes::PlayerPresenter>(); }
    host::SceneObject* PlayerCube() { return host_->FindWithTag(NumberCubes::GameConfig::Instance().PlayerTag); }

    // A finger's swipe on the screen, and frames until its slide is over.
    void Swipe(host::Vec2 direction) {
        DragFinger(*host_, direction, kFrame);
        PlayOut();
    }
    void PlayOut() {
        for (int i = 0; i < 600 && Presenter() && Presenter()->GetInvoker().Executing(); ++i) RunFrame();
        RunFrame();  // eaten cubes go at the end of a frame
    }

    // A tap (press and release at one point, a frame apart).
    void Tap(host::Vec2 at) {
        host_->Input().PressPointer(0, at);
        RunFrame();
        host_->Input().ReleasePointer(0, at);
        RunFrame();
    }

private:
    TempDir temp_;
    std::optional<host::Host> host_;
    std::shared_ptr<host::LogCapture> log_;
};

}  // namespace testing_support
