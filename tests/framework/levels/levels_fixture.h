#pragma once

// An asset folder written for each test (module registry, level services and
// level templates), a host on a real preference file, and recorders for the
// load and completion events.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "framework/core/bootstrapper.h"
#include "framework/core/event_bus.h"
#include "framework/core/player_prefs_gateway.h"
#include "framework/levels/level_completed_event.h"
#include "framework/levels/level_load_completed_event.h"
#include "framework/levels/level_load_started_event.h"
#include "framework/levels/level_service_locator.h"
#include "framework/levels/prefab_level_loader.h"
#include "framework/levels/progression_manager.h"
#include "../framework_fixture.h"
#include "host/host.h"
#include "level_probe.h"
#include "support/quiet_host.h"
#include "support/temp_dir.h"

namespace levels_testing {

namespace LM = Lumfield::Ostrel::Common::LevelManagement;
using LM::Events::LevelCompletedEvent;
using LM::Events::LevelLoadCompletedEvent;
using LM::Events::LevelLoadStartedEvent;
using LM::Loaders::PrefabLevelLoader;
using LM::ProgressionManager;
using framework_testing::MessageOf;
using testing_support::TempDir;

constexpr float kFrame = 1.0f / 60.0f;

// One level of the written database: "Levels/Level<n>" with a root named
// Level<n>, tagged "Level", with a child; its type as the database says it.
struct LevelSpec {
    LevelSpec(std::string type = "Normal", std::string rootComponents = "", std::string childComponents = "")
        : type(std::move(type)), rootComponents(std::move(rootComponents)), childComponents(std::move(childComponents)) {}
    std::string type;
    std::string rootComponents;  // JSON component entries, comma separated
    std::string childComponents;
};

struct LoaderSpec {
    LoaderSpec(std::string method = "Linear", std::string persistence = "Persistent",
               std::vector<std::int32_t> table = {})
        : method(std::move(method)), persistence(std::move(persistence)), table(std::move(table)) {}
    std::string method;
    std::string persistence;
    std::vector<std::int32_t> table;
};

// The stored progress, written to the preference file before the host starts.
struct Progress {
    Progress(std::optional<std::int32_t> last = std::nullopt, std::optional<std::int32_t> did = std::nullopt,
             std::optional<std::int32_t> lastVirtual = std::nullopt)
        : lastSuccessfulLevelIndex(last), didCompleteAtLeastOnce(did), lastSuccessfulVirtualLevelIndex(lastVirtual) {}
    std::optional<std::int32_t> lastSuccessfulLevelIndex;
    std::optional<std::int32_t> didCompleteAtLeastOnce;
    std::optional<std::int32_t> lastSuccessfulVirtualLevelIndex;
};

inline const char* kLastKey = "Lumfield.Ostrel.Common__LastSuccessfulLevelIndex";
inline const char* kDidKey = "Lumfield.Ostrel.Common__DidCompleteAtLeastOnce";
inline const char* kVirtualKey = "Lumfield.Ostrel.Common__LastSuccessfulVirtualLevelIndex";

// Records every load and completion event.
struct EventRecorder {
    std::vector<LevelLoadStartedEvent> started;
    std::vector<LevelLoadCompletedEvent> completed;
    std::vector<LevelCompletedEvent> levelCompleted;
    std::vector<bool> loadingWhenCompleted;

    void OnStarted(host::Object*, LevelLoadStartedEvent e) { started.push_back(e); }
    void OnCompleted(host::Object* sender, LevelLoadCompletedEvent e) {
        completed.push_back(e);
        auto* loader = dynamic_cast<LM::Loaders::ILevelLoader*>(sender);
        loadingWhenCompleted.push_back(loader && loader->IsLoading());
    }
    void OnLevelCompleted(host::Object*, LevelCompletedEvent e) { levelCompleted.push_back(e); }
};

class LevelsTest : public ::testing::Test {
protected:
    LevelsTest() {
        LevelProbe::Reset();
    }
    ~LevelsTest() override {
        // Hooks a test set may capture its locals; the host's teardown must not reach them.
        LevelProbe::Reset();
        if (host_) host_->Preferences().SetCommitHookForTesting(nullptr);
        host_.reset();
        LevelProbe::Reset();
    }

    std::filesystem::path AssetFolder() const { return temp_ / "assets"; }
    std::filesystem::path PreferenceFile() const { return temp_ / "preferences.json"; }
    void WriteAsset(const std::string& path, const std::string& json) const {
        TempDir::WriteFile(AssetFolder() / path, json);
    }

    // A level template: root Level<n> (tagged "Level", authored off the
    // origin and turned) with one child.
    void WriteLevelTemplate(int number, const LevelSpec& spec = {}) const {
        const std::string childComponents =
            R"({"kind": "BoxCollider"})" + (spec.childComponents.empty() ? "" : ", " + spec.childComponents);
        WriteAsset(fmt::format("Levels/Level{}.json", number),
                   fmt::format(R"({{"kind": "Template", "root": {{"name": "Level{0}", "tag": "Level",
                       "transform": {{"position": [3, 4, 5], "rotation": [0, 90, 30]}},
                       "components": [{1}],
                       "children": [{{"name": "Floor{0}", "components": [{2}]}}]}}}})",
                               number, spec.rootComponents, childComponents));
    }

    std::string LoaderJson(const LoaderSpec& loader) const {
        return fmt::format(R"({{"kind": "PrefabLevelLoader", "LevelLoadMethodAfterCompletion": "{}",
            "VirtualLevelIndexPersistence": "{}", "RandomIndexArray": [{}]}})",
                           loader.method, loader.persistence, fmt::join(loader.table, ", "));
    }

    // The event bus configuration, the level services and `levels`, listed in
    // `order` (module file names under Modules/).
    void WriteGame(const std::vector<LevelSpec>& levels, const LoaderSpec& loader = {},
                   std::vector<std::string> order = {"EventBusConfig", "LevelServiceLocator", "PrefabLevelDatabase",
                                                     "PrefabLevelLoader", "ProgressionManager"}) const {
        std::vector<std::string> entries;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            WriteLevelTemplate(static_cast<int>(i), levels[i]);
            entries.push_back(fmt::format(R"({{"prefab": "Levels/Level{}", "levelType": "{}"}})", i, levels[i].type));
        }
        WriteAsset("Modules/EventBusConfig.json", R"({"kind": "EventBusConfigModule", "LogEmit": false})");
        WriteAsset("Modules/LevelServiceLocator.json", R"({"kind": "LevelServiceLocator"})");
        WriteAsset("Modules/ProgressionManager.json", R"({"kind": "ProgressionManager"})");
        WriteAsset("Modules/PrefabLevelDatabase.json",
                   fmt::format(R"({{"kind": "PrefabLevelDatabase", "levels": [{}]}})", fmt::join(entries, ", ")));
        WriteAsset("Modules/PrefabLevelLoader.json", LoaderJson(loader));
        std::vector<std::string> modules;
        for (const std::string& name : order) modules.push_back("\"Modules/" + name + "\"");
        WriteAsset("Resources/ModuleRegistry.json",
                   fmt::format(R"({{"kind": "ModuleRegistry", "modules": [{}]}})", fmt::join(modules, ", ")));
    }

    // Writes stored progress to the preference file through a host of its own.
    void StoreProgress(const Progress& progress) const {
        host::Host writer(testing_support::QuietOptions(PreferenceFile()));
        host::PreferenceStore& store = writer.Preferences();
        if (progress.lastSuccessfulLevelIndex) store.SetInt(kLastKey, *progress.lastSuccessfulLevelIndex);
        if (progress.didCompleteAtLeastOnce) store.SetInt(kDidKey, *progress.didCompleteAtLeastOnce);
        if (progress.lastSuccessfulVirtualLevelIndex) store.SetInt(kVirtualKey, *progress.lastSuccessfulVirtualLevelIndex);
    }

    // A host on the folder and the preference file, with the probe's kind;
    // nothing is booted yet.
    host::Host& StartHost(host::HostOptions options) {
        host_.reset();
        options.preferencesFile = PreferenceFile();
        options.registerTypes.push_back(RegisterLevelProbe);
        host_ = std::make_unique<host::Host>(std::move(options));
        log_ = host_->Log().StartCapture();
        host_->Assets().Mount(AssetFolder());
        return *host_;
    }

    // Starts a host, boots the registry and listens to the level events.
    void Boot(host::HostOptions options = testing_support::QuietOptions()) {
        StartHost(std::move(options));
        Lumfield::Ostrel::Common::ModuleManagement::Bootstrapper::Bootstrap();
        using Lumfield::Ostrel::Common::EventBus::EventBus;
        using Lumfield::Ostrel::Common::EventBus::MakeListener;
        EventBus<LevelLoadStartedEvent>::AddListener(MakeListener<&EventRecorder::OnStarted>(&events_));
        EventBus<LevelLoadCompletedEvent>::AddListener(MakeListener<&EventRecorder::OnCompleted>(&events_));
        EventBus<LevelCompletedEvent>::AddListener(MakeListener<&EventRecorder::OnLevelCompleted>(&events_));
    }

    // Destroys the host (every object gets its destroy callbacks).
    void StopHost() { host_.reset(); }

    host::Host& Host() { return *host_; }
    host::LogCapture& Log() { return *log_; }
    PrefabLevelLoader& Loader() { return PrefabLevelLoader::Instance(); }
    ProgressionManager& Progression() { return ProgressionManager::Instance(); }

    // Frames until the loader is idle (at most `limit`); the frames it took.
    int Settle(int limit = 20) {
        int frames = 0;
        while (Loader().IsLoading() && frames < limit) {
            host_->RunFrame(kFrame);
            ++frames;
        }
        return frames;
    }
    void LoadFirst() {
        Loader().LoadFirstLevel();
        Settle();
    }
    // Win the current level, then load the next one.
    void WinAndGoOn() {
        Progression().HandleLevelComplete(true);
        Loader().LoadNextLevel();
        Settle();
    }

    // Names of the level roots alive now.
    std::vector<std::string> LiveLevels() const {
        std::vector<std::string> names;
        for (host::SceneObject* object : host_->FindAllWithTag("Level")) names.push_back(object->Name());
        return names;
    }

    std::optional<std::int32_t> Stored(const char* key) const {
        if (!host_->Preferences().HasKey(key)) return std::nullopt;
        return host_->Preferences().GetInt(key);
    }

    bool Logged(host::LogLevel level, const std::string& text) const { return log_->Contains(level, text); }
    std::size_t CountLogged(host::LogLevel level, const std::string& text) const {
        const std::vector<std::string> texts = log_->Texts(level);
        return static_cast<std::size_t>(std::count(texts.begin(), texts.end(), text));
    }
    std::vector<std::string> Errors() const { return log_->Texts(host::LogLevel::Error); }
    std::vector<std::string> Warnings() const { return log_->Texts(host::LogLevel::Warning); }

    TempDir temp_;
    EventRecorder events_;

private:
    std::unique_ptr<host::Host> host_;
    std::shared_ptr<host::LogCapture> log_;
};

}  // namespace levels_testing
