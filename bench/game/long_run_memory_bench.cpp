// Resident memory over a long headless run of the shipped game: a shipped
// level is loaded through the level loader, played to a win (or a loss) with
// pointer drags, and reloaded, thousands of times. Reports the resident set
// after a warm-up and at the end; flat memory shows as a growth near zero.
// Run once: ./game_bench --benchmark_filter=LongRun
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "framework/core/bootstrapper.h"
#include "framework/levels/load_first_level_on_init.h"
#include "framework/levels/prefab_level_loader.h"
#include "game/gameplay/player_presenter.h"
#include "host/host.h"
#include "support/quiet_host.h"

namespace {

namespace Common = Lumfield::Ostrel::Common;
using host::Vec2;

constexpr float kFrame = 1.0f / 60.0f;

std::filesystem::path ShippedAssets() {
    if (const char* source = std::getenv("NC_SOURCE_DIR")) return std::filesystem::path(source) / "assets";
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets";
}

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

class ShippedGame {
public:
    ShippedGame() {
        host_.emplace(testing_support::QuietOptions());  // preferences in memory
        host_->Input().GetScreen().SetDpi(400.0f);
        host_->Assets().Mount(ShippedAssets());
        // Level 4, "Not so fast", as the level after stored progress at 3.
        host_->Preferences().SetInt("Lumfield.Ostrel.Common__LastSuccessfulLevelIndex", 3);
        Common::ModuleManagement::Bootstrapper::Bootstrap();
        host_->CreateObject("Game").AddComponent<Common::LevelManagement::LoadFirstLevelOnInit>();
        Settle();
    }
    ~ShippedGame() {
        host_.reset();
    }

    void Swipe(Vec2 direction) {
        const Vec2 centre(360.0f, 640.0f);
        host_->Input().PressPointer(0, centre);
        Frame();
        for (int step = 1; step <= 8; ++step) {
            host_->Input().MovePointer(0, centre + direction * (16.0f * static_cast<float>(step)));
            Frame();
        }
        host_->Input().ReleasePointer(0, centre + direction * 128.0f);
        Frame();
        for (int i = 0; i < 600; ++i) {
            auto* presenter = host_->FindComponent<NumberCubes::PlayerPresenter>();
            if (!presenter || !presenter->GetInvoker().Executing()) break;
            Frame();
        }
        Frame();
    }
    void Reload() {
        Common::LevelManagement::Loaders::PrefabLevelLoader::Instance().ReloadCurrentLevel();
        Settle();
    }
    long Frames() const { return frames_; }

private:
    void Frame() {
        host_->RunFrame(kFrame);
        ++frames_;
    }
    void Settle() {
        Frame();
        for (int i = 0; i < 60 && Common::LevelManagement::Loaders::PrefabLevelLoader::Instance().IsLoading(); ++i) Frame();
        Frame();
    }

    std::optional<host::Host> host_;
    long frames_ = 0;
};

// Even loads are won (the level's solution, DULR), odd ones lost (right,
// then up meets the +5 with a 2).
void PlayOnce(ShippedGame& game, int load) {
    static const Vec2 kWin[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    if (load % 2 == 0) {
        for (Vec2 swipe : kWin) game.Swipe(swipe);
    } else {
        game.Swipe({1, 0});
        game.Swipe({0, 1});
    }
    game.Reload();
}

void BM_LongRunResidentMemory(benchmark::State& state) {
    const int loads = static_cast<int>(state.range(0));
    constexpr int kWarmUp = 50;
    double warm = 0, end = 0, peak = 0;
    long frames = 0;
    for (auto _ : state) {
        ShippedGame game;
        for (int load = 0; load < kWarmUp; ++load) PlayOnce(game, load);
        warm = ResidentMegabytes();
        peak = warm;
        for (int load = 0; load < loads; ++load) {
            PlayOnce(game, load);
            if (load % 100 == 0) peak = std::max(peak, ResidentMegabytes());
        }
        end = ResidentMegabytes();
        peak = std::max(peak, end);
        frames = game.Frames();
    }
    state.counters["loads"] = loads;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["rss_warm_MB"] = warm;
    state.counters["rss_end_MB"] = end;
    state.counters["rss_peak_MB"] = peak;
    state.counters["growth_KB_per_1000_loads"] = (end - warm) * 1024.0 * 1000.0 / loads;
}
BENCHMARK(BM_LongRunResidentMemory)->Arg(20000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
