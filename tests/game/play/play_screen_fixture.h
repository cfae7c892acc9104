#pragma once

// The shipped game on a headless host with a real preference file in a
// temporary folder: the board view, the level loader's first level (after the
// progress the file holds), and the play screen's buttons tapped and the
// board swiped through the host's pointer path, frame by frame.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/bootstrapper.h"
#include "framework/levels/load_first_level_on_init.h"
#include "framework/levels/prefab_level_loader.h"
#include "framework/levels/progression_manager.h"
#include "game/gameplay/player_presenter.h"
#include "game/play/board_advisor.h"
#include "game/play/play_hud.h"
#include "host/assets/template.h"
#include "host/host.h"
#include "host/ui/rect_transform.h"
#include "support/finger.h"
#include "support/quiet_host.h"
#include "support/shipped_assets.h"
#include "support/temp_dir.h"

namespace testing_support {

inline constexpr const char* kLastLevelKey = "Lumfield.Ostrel.Common__LastSuccessfulLevelIndex";
inline constexpr const char* kCompletedKey = "Lumfield.Ostrel.Common__DidCompleteAtLeastOnce";
inline constexpr const char* kLastVirtualKey = "Lumfield.Ostrel.Common__LastSuccessfulVirtualLevelIndex";

// The three stored values (nullopt: not stored).
struct StoredProgress {
    std::optional<std::int32_t> lastLevel, completed, lastVirtual;
    bool operator==(const StoredProgress&) const = default;
};

struct ScreenSettings {
    int width = 720;
    int height = 1280;
    float dpi = 320.0f;
};

class PlayScreenTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    using Loader = Lumfield::Ostrel::Common::LevelManagement::Loaders::PrefabLevelLoader;

    ~PlayScreenTest() override { Stop(); }

    std::filesystem::path PreferenceFile() const { return temp_ / "preferences.json"; }

    // Writes the preference file as an earlier run would have left it.
    void StoreProgress(const StoredProgress& progress) {
        Stop();
        host::Host writer(QuietOptions(PreferenceFile()));
        if (progress.lastLevel) writer.Preferences().SetInt(kLastLevelKey, *progress.lastLevel);
        if (progress.completed) writer.Preferences().SetInt(kCompletedKey, *progress.completed);
        if (progress.lastVirtual) writer.Preferences().SetInt(kLastVirtualKey, *progress.lastVirtual);
        ASSERT_TRUE(writer.Preferences().Commit());
    }

    // A fresh host on the shipped assets and the preference file; the first
    // level loaded and shown.
    void Start(ScreenSettings screen = {}) {
        Stop();
        host_ = std::make_unique<host::Host>(QuietOptions(PreferenceFile()));
        host_->Input().GetScreen().SetSize(screen.width, screen.height);
        host_->Input().GetScreen().SetDpi(screen.dpi);
        host_->Assets().Mount(ShippedAssets());
        Lumfield::Ostrel::Common::ModuleManagement::Bootstrapper::Bootstrap();
        host_->Assets().LoadAsset<host::Template>("Templates/BoardView").Instantiate();
        host_->CreateObject("Game").AddComponent<Lumfield::Ostrel::Common::LevelManagement::LoadFirstLevelOnInit>();
        host_->RunFrame(kFrame);
        Settle();
    }
    void Stop() {
        host_.reset();
    }

    StoredProgress Stored() const {
        auto get = [this](const char* key) -> std::optional<std::int32_t> {
            if (!host_->Preferences().HasKey(key)) return std::nullopt;
            return host_->Preferences().GetInt(key);
        };
        return {get(kLastLevelKey), get(kCompletedKey), get(kLastVirtualKey)};
    }

    Loader& Levels() { return Loader::Instance(); }
    NumberCubes::PlayHud& Hud() {
        NumberCubes::PlayHud* hud = host_->FindComponent<NumberCubes::PlayHud>();
        EXPECT_NE(hud, nullptr);
        return *hud;
    }
    NumberCubes::BoardAdvisor& Advisor() { return *host_->FindComponent<NumberCubes::BoardAdvisor>(); }
    NumberCubes::PlayerPresenter* Presenter() { return host_->FindComponent<NumberCubes::PlayerPresenter>(); }
    host::SceneObject* PlayerCube() { return host_->FindWithTag("Player"); }
    std::size_t OperatorsLeft() { return host_->FindAllWithTag("NumberOperator").size(); }
    bool Won() {
        const auto& progression = Lumfield::Ostrel::Common::LevelManagement::ProgressionManager::Instance();
        return progression.DidHandleCompleteForCurrentLevel() && progression.WasLatestCompleteASuccess();
    }

    // Frames until a load is over and its level takes swipes.
    void Settle() {
        for (int i = 0; i < 600 && (Levels().IsLoading() || !Presenter() || !Presenter()->IsActiveAndEnabled()); ++i)
            host_->RunFrame(kFrame);
        host_->RunFrame(kFrame);
    }
    void LoadLevel(std::int32_t index) {
        Levels().LoadLevelWithIndex(index);
        Settle();
    }
    // A finger's swipe, and frames until its slide is over.
    void Swipe(host::Vec2 direction) {
        DragFinger(*host_, direction, kFrame);
        for (int i = 0; i < 600 && Presenter() && Presenter()->GetInvoker().Executing(); ++i) host_->RunFrame(kFrame);
        host_->RunFrame(kFrame);  // eaten cubes go at the end of a frame
    }
    // A press and a release on the middle of a widget, where it is drawn.
    void Tap(host::Component& widget) {
        const host::RectTransform* rect = widget.GetComponent<host::RectTransform>();
        ASSERT_NE(rect, nullptr);
        const host::Vec2 at = rect->ScreenRect().Center();
        host_->Input().PressPointer(0, at);
        host_->RunFrame(kFrame);
        host_->Input().ReleasePointer(0, at);
        host_->RunFrame(kFrame);
    }
    // Frames until the advisor has decided about the board as it stands.
    NumberCubes::BoardAdvisor::Verdict AwaitAdvice() {
        using Verdict = NumberCubes::BoardAdvisor::Verdict;
        for (int i = 0; i < 3000; ++i) {
            const Verdict verdict = Advisor().Current();
            if (verdict != Verdict::Waiting && verdict != Verdict::Searching) return verdict;
            host_->RunFrame(kFrame);
        }
        return Advisor().Current();
    }

    TempDir temp_;
    std::unique_ptr<host::Host> host_;
};

}  // namespace testing_support
