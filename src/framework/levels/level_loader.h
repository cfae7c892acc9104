#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <limits>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "framework/core/event_bus.h"
#include "framework/core/ostrel_exception.h"
#include "framework/core/player_prefs_gateway.h"
#include "framework/core/singleton_module.h"
#include "framework/levels/i_level_loader.h"
#include "framework/levels/level_database.h"
#include "framework/levels/level_load_completed_event.h"
#include "framework/levels/level_load_started_event.h"
#include "framework/levels/level_service_locator.h"
#include "framework/levels/progression_manager.h"
#include "framework/utility/routine_extensions.h"
#include "framework/utility/sequence_extensions.h"
#include "framework/utility/summary_text.h"
#include "host/assets/describe.h"
#include "host/core/ref.h"
#include "host/host.h"
#include "host/tasks/task.h"

namespace Lumfield::Ostrel::Common::LevelManagement::Loaders {

// Decides which level to play and carries out the change from one level to
// the next. TLoader is the concrete loader itself, TDatabase the database it
// loads from (entries of type TLevelInDatabase), TLevelRuntime what a loaded
// level is at run time (a handle to a scene object or to a scene).
//
// Until the player has completed the whole database it walks the database in
// order; after that, with LevelLoadMethodAfterCompletion Randomized, it follows
// RandomIndexArray (tutorials skipped either way). The stored progress it reads
// is written by the progression manager.
//
// A load is a routine on the global surrogate (so it survives scene loads):
// LevelLoadStartedEvent, Prepare, Unload of the previous level, a wait until
// the previous level's deferred destruction is over, Load, Cleanup, then
// LevelLoadCompletedEvent. The steps that do not wait run inside the call
// that asked for the load. A step that fails ends the load: the failure is
// logged as an error and IsLoading is reset, so the game can load again.
template <class TLoader, class TDatabase, class TLevelInDatabase, class TLevelRuntime>
class LevelLoader : public ModuleManagement::SingletonModule<TLoader>, public ILevelLoader {
    static_assert(std::derived_from<TDatabase, Databases::LevelDatabase<TDatabase, TLevelInDatabase>>,
                  "LevelLoader: TDatabase must derive from LevelDatabase<TDatabase, TLevelInDatabase>");
    static_assert(std::derived_from<TLevelInDatabase, Levels::ILevel>,
                  "LevelLoader: TLevelInDatabase must implement ILevel");

public:
    static const host::TypeDescription& Describe();

    // Attempts GetRandomLevelIndexExceptCurrent makes before it gives up.
    static constexpr int kRandomAttempts = 500;
    // Frames the load waits at most for the previous level to be destroyed.
    static constexpr std::int64_t kUnloadWaitFrames = 3;

    // --- ILevelLoader -----------------------------------------------------------
    Loaders::LevelLoadMethodAfterCompletion LevelLoadMethodAfterCompletion() const override {
        return levelLoadMethodAfterCompletion_;
    }
    Loaders::VirtualLevelIndexPersistence VirtualLevelIndexPersistence() const override {
        return virtualLevelIndexPersistence_;
    }
    bool IsLoading() const override { return isLoading_; }
    bool IsInRandomLevelMode() const override {
        return levelLoadMethodAfterCompletion_ == LevelLoadMethodAfterCompletion::Randomized &&
               DidCompleteAtLeastOnce().HasValue() && DidCompleteAtLeastOnce().Value();
    }
    std::int32_t VirtualCurrentLevelIndex() const override { return virtualCurrentLevelIndex_; }
    std::int32_t CurrentLevelIndex() const override { return currentLevelIndex_; }
    bool HasFirstLevelOfTheSessionLoaded() const override { return hasFirstLevelOfTheSessionLoaded_; }

    void SmartLoad() override;
    void LoadFirstLevel() override;
    void LoadFirstLevelWithIndex(std::int32_t levelIndex) override;
    void ReloadCurrentLevel() override { LoadLevelWithIndex(currentLevelIndex_, true); }
    void LoadNextLevel() override;
    void LoadLevelWithIndex(std::int32_t levelIndex, std::optional<bool> isReload = std::nullopt) override;

    // The order of levels in random mode, each entry a database index.
    std::vector<std::int32_t> RandomIndexArray;

    // The database to load from.
    virtual TDatabase& LevelDatabase() const = 0;
    // The loaded level's run-time object.
    virtual const TLevelRuntime& CurrentLevelRuntime() const = 0;
    // Meaningful once a level has loaded.
    const TLevelInDatabase& CurrentLevelInDatabase() const {
        return LevelDatabase().GetLevelWithIndex(currentLevelIndex_);
    }

protected:
    LevelLoader() = default;

    // "PrefabLevelLoader" or "SceneLevelLoader": the concrete loaders start
    // their own messages with it.
    static const std::string& FormattedLoaderTypeName() {
        return ModuleManagement::SingletonModule<TLoader>::FormattedTypeName();
    }

    virtual void SetCurrentLevelRuntime(TLevelRuntime runtime) = 0;
    // Whether the previous level must be unloaded before a new one loads.
    virtual bool NeedUnloadBeforeLoad() const = 0;
    // The four steps of a load, each given the index and entry of the level
    // being loaded (Unload removes the previous level, CurrentLevelRuntime).
    // The base steps finish at once and do nothing.
    virtual host::Task<void> Prepare(std::int32_t levelIndexToLoad, TLevelInDatabase levelInDatabaseToLoad);
    virtual host::Task<void> Unload(std::int32_t levelIndexToLoad, TLevelInDatabase levelInDatabaseToLoad);
    virtual host::Task<void> Load(std::int32_t levelIndexToLoad, TLevelInDatabase levelInDatabaseToLoad);
    virtual host::Task<void> Cleanup(std::int32_t levelIndexToLoad, TLevelInDatabase levelInDatabaseToLoad);
    // Whether a run-time level object still exists.
    virtual bool IsRuntimeLevelValid(const TLevelRuntime& runtimeLevel) const = 0;

    // First start-up pass: registers with LevelServiceLocator (which must
    // stand before the loader in the module registry), then recovers the
    // virtual level index.
    void Init() override;
    // Second pass, once the database has had its first: when random mode
    // can come, RandomIndexArray must offer the random choice a level other
    // than the current one (two distinct levels that are not tutorials; one
    // in a database of one level), or NEXT would find none. Throws
    // OstrelCommonException naming the field.
    void InitSecondPass() override;

    // To the log of the host that holds this loader.
    void LogInfo(std::string_view text) const { this->GetHost().Log().Info(text); }
    void LogWarning(std::string_view text) const { this->GetHost().Log().Warning(text); }
    void LogError(std::string_view text) const { this->GetHost().Log().Error(text); }

private:
    using Self = LevelLoader<TLoader, TDatabase, TLevelInDatabase, TLevelRuntime>;

    static const std::string& FormattedBaseLogPrefix() {
        static const std::string prefix = FormattedLoaderTypeName() + " (base)";
        return prefix;
    }
    static PlayerPrefsUtils::PlayerPrefsEntryInt& LastSuccessfulLevelIndex() {
        return Core::PlayerPrefsGateway::LevelManagement::LastSuccessfulLevelIndex();
    }
    static PlayerPrefsUtils::PlayerPrefsEntryBool& DidCompleteAtLeastOnce() {
        return Core::PlayerPrefsGateway::LevelManagement::DidCompleteAtLeastOnce();
    }
    static PlayerPrefsUtils::PlayerPrefsEntryInt& LastSuccessfulVirtualLevelIndex() {
        return Core::PlayerPrefsGateway::LevelManagement::LastSuccessfulVirtualLevelIndex();
    }

    std::int32_t LevelCount() const { return LevelDatabase().LevelCount(); }
    bool IsTutorial(std::int32_t index) const {
        return LevelDatabase().GetLevelWithIndex(index).LevelType() == Levels::LevelType::Tutorial;
    }

    void InitializeVirtualLevelIndex();
    // The following index with wrap-around; once the whole database has been
    // completed, tutorials are skipped. When every level is a tutorial the
    // search stops after one round and gives the following index.
    std::int32_t GetLinearNextLevelIndex(std::int32_t currLevelIndex) const;
    // The first acceptable entry of RandomIndexArray from the position of the
    // virtual index on (not the current level, not a tutorial); throws
    // std::runtime_error("Possible infinite loop!.") after 500 attempts.
    std::int32_t GetRandomLevelIndexExceptCurrent() const;
    // The same search avoiding `avoided` instead of the current level;
    // nothing after 500 attempts.
    std::optional<std::int32_t> FindRandomLevelIndexExcept(std::int32_t avoided) const;
    // The stored index of the last won level; -1 for a negative one (no
    // progress, with a warning naming the stored value).
    std::int32_t StoredLastSuccessfulLevelIndex() const;

    // Ends a load: resets IsLoading when the routine finishes, fails or is
    // stopped before its end.
    class LoadScope {
    public:
        LoadScope(host::Ref<Self> loader, std::int32_t levelIndex) : loader_(std::move(loader)), levelIndex_(levelIndex) {
            loader_->isLoading_ = true;
        }
        ~LoadScope();
        LoadScope(const LoadScope&) = delete;
        LoadScope& operator=(const LoadScope&) = delete;

        void Finish() {
            if (Self* loader = loader_.Get()) loader->isLoading_ = false;
            done_ = true;
        }
        void Fail(std::string_view what);

    private:
        host::Ref<Self> loader_;
        std::int32_t levelIndex_;
        bool done_ = false;
    };

    static host::Task<void> LoadRoutine(host::Ref<Self> self, std::int32_t levelIndexToLoad, bool isReload);
    static host::Task<void> WaitForPreviousLevelToGo(host::Ref<Self> self, TLevelRuntime previousLevelRuntime);

    Loaders::LevelLoadMethodAfterCompletion levelLoadMethodAfterCompletion_ = LevelLoadMethodAfterCompletion::Randomized;
    Loaders::VirtualLevelIndexPersistence virtualLevelIndexPersistence_ = VirtualLevelIndexPersistence::Persistent;
    bool isLoading_ = false;
    std::int32_t virtualCurrentLevelIndex_ = -1;
    std::int32_t currentLevelIndex_ = -1;
    bool hasFirstLevelOfTheSessionLoaded_ = false;
};

// --- implementation ----------------------------------------------------------------------

template <class TLoader, class TDatabase, class TLevelInDatabase, class TLevelRuntime>
const host::TypeDescription& LevelLoader<TLoader, TDatabase, TLevelInDatabase, TLevelRuntime>::Describe() {
    static const host::TypeDescription type =
        host::DescribeType<Self>("LevelLoader")
            .Field("LevelLoadMethodAfterCompletion", &Self::levelLoadMethodAfterCompletion_)
            .Field("RandomIndexArray", &Self::RandomIndexArray,
                   [](const std::vector<std::int32_t>& table) -> std::string {
                       for (std::size_t i = 0; i < table.size(); ++i)
                           if (table[i] < 0)
                               return fmt::format("entry {} is {}: each entry is the index of a level in the level "
                                                  "database, from 0",
                                                  i, table[i]);
                       return {};
                   })
            .Field("VirtualLevelIndexPersistence", &Self::virtualLevelIndexPersistence_)
            .Build();
    return type;
}

template <class TLoader, class TDatabase, class TLevelInDatabase, class TLevelRuntime>
void LevelLoader<TLoader, TDatabase, TLevelInDatabase, TLevelRuntime>::Init() {
    ModuleManagement::SingletonModule<TLoader>::Init();
    LevelServiceLocator::Instance().RegisterActiveLoader(*this);
    InitializeVirtualLevelIndex();
}

template <class TLoader, class TDatabase, class TLevelInDatabase, class TLevelRuntime>
void LevelLoader<TLoader, TDatabase, TLevelInDatabase, TLevelRuntime>::InitSecondPass() {
    ModuleManagement::SingletonModule<TLoader>::InitSecondPass();
    // Without a database nothing loads (the load says so); nothing to check against.
    if (!TDatabase::HasInstance()) return;
    const std::int32_t count = LevelCount();
    if (count <= 0) return;
    const std::string& prefix = FormattedBaseLogPrefix();
    if (levelLoadMethodAfterCompletion_ != LevelLoadMethodAfterCompletion::Randomized) return;
    std::vector<std::int32_t> playable;
    // Random mode takes each entry modulo the level count (so a shared table
    // serves a database of any length).
    for (const std::int32_t entry : RandomIndexArray) {
        const std::int32_t level = entry % count;
        if (!IsTutorial(level) && std::find(playable.begin(), playable.end(), level) == playable.end()) {
            playable.push_back(level);
            if (playable.size() == 2) break;
        }
    }
    const std::size_t needed = count >= 2 ? 2 : 1;
    if (playable.size() < needed)
        throw Core::OstrelCommonException(fmt::format(
            "{0}: RandomIndexArray names {1} level{2} that {3} not a tutorial, but random mode needs {4}: once the "
            "whole database has been completed it plays these levels, never the current one twice in a row. List "
            "more levels in RandomIndexArray (and in the database), or set LevelLoadMethodAfterCompletion to Linear.",
            prefix, playable.size(), playable.size() == 1 ? "" : "s", playable.size() == 1 ? "is" : "are", needed));
}

template <class TLoader, class TDatabase, class TLevelInDatabase, class TLevelRuntime>
void LevelLoader<TLoader, TDatabase, TLevelInDatabase, TLevelRuntime>::InitializeVirtualLevelIndex() {
    const std::string persistence = Utility::SummaryText(virtualLevelIndexPersistence_);
    if (virtualLevelIndexPersistence_ == VirtualLevelIndexPersistence::Persistent) {
        if (LastSuccessfulVirtualLevelIndex().HasValue()) {
            const std::int32_t stored = LastSuccessfulVirtualLevelIndex().Value();
            LogInfo(fmt::format("{0}: Recovering virtual level index because {1} is {2} and found {3} of {4}.",
                                FormattedBaseLogPrefix(), "VirtualLevelIndexPersistence", persistence,
                                "LastSuccessfulVirtualLevelIndex", stored));
            virtualCurrentLevelIndex_ = stored;
            return;
        }
        LogInfo(fmt::format(
            "{0}: Skipping virtual level index recovery because {1} is {2}, but {3} does not have a value.",
            FormattedBaseLogPrefix(), "VirtualLevelIndexPersistence", persistence, "LastSuccessfulVirtualLevelIndex"));
    } else {
        LogInfo(fmt::format("{0}: Skipping virtual level index recovery because {1} is {2}.", FormattedBaseLogPrefix(),
                            "VirtualLevelIndexPersistence", persistence));
    }
    virtualCurrentLevelIndex_ = -1;
}

template <class TLoader, class TDatabase, class TLevelInDatabase, class TLevelRuntime>
void LevelLoader<TLoader, TDatabase, TLevelInDatabase, TLevelRuntime>::SmartLoad() {
    const std::string& prefix = FormattedBaseLogPrefix();
    if (!hasFirstLevelOfTheSessionLoaded_) {
        LogInfo(prefix + ".SmartLoad: Calling LoadFirstLevel.\nBecause the first level of the session is not loaded yet.");
        LoadFirstLevel();
        return;
    }
    const ProgressionManager& progression =
        LevelServiceLocator::Instance().RequireActiveProgressionManager(prefix + ".SmartLoad");
    if (!progression.DidHandleCompleteForCurrentLevel())
        throw Core::OstrelCommonException(
            prefix +
            ".SmartLoad: The first level of the session is already loaded, and the current level is not completed yet. "
            "Cannot decide what to do.\nWhen a level is presently loaded, you need to call HandleLevelComplete on the "
            "active ProgressionManager to declare the current level as completed before trying to load a new level.");
    if (progression.WasLatestCompleteASuccess()) {
        LogInfo(prefix +
                ".SmartLoad: Calling LoadNextLevel.\nBecause the first level of the session is already loaded before, "
                "and the current level was completed with a success.");
        LoadNextLevel();
        return;
    }
    LogInfo(prefix +
            ".SmartLoad: Calling ReloadCurrentLevel.\nBecause the first level of the session is already loaded before, "
            "and the current level was completed with a fail.");
    ReloadCurrentLevel();
}

template <class TLoader, class TDatabase, class TLevelInDatabase, class TLevelRuntime>
void LevelLoader<TLoader, TDatabase, TLevelInDatabase, TLevelRuntime>::LoadFirstLevel() {
    if (hasFirstLevelOfTheSessionLoaded_)
        LogWarning(FormattedBaseLogPrefix() +
                   ": LoadFirstLevel is called, but first level has already loaded. Continuing anyway.");
    hasFirstLevelOfTheSessionLoaded_ = true;
    std::int32_t index = 0;
    if (LevelCount() > 0) {
        const bool hasProgress = LastSuccessfulLevelIndex().HasValue();
        const std::int32_t lastWon = hasProgress ? StoredLastSuccessfulLevelIndex() : -1;
        if (IsInRandomLevelMode()) {
            // A session's first level has no current level to avoid: the level
            // won last (in an earlier session) is avoided instead, unless no
            // other level can be chosen.
            const std::optional<std::int32_t> other =
                currentLevelIndex_ < 0 && lastWon >= 0 ? FindRandomLevelIndexExcept(lastWon) : std::nullopt;
            index = other ? *other : GetRandomLevelIndexExceptCurrent();
        } else if (hasProgress) {
            index = GetLinearNextLevelIndex(lastWon);
        }
    }
    LoadLevelWithIndex(index, false);
}

template <class TLoader, class TDatabase, class TLevelInDatabase, class TLevelRuntime>
void LevelLoader<TLoader, TDatabase, TLevelInDatabase, TLevelRuntime>::LoadFirstLevelWithIndex(std::int32_t levelIndex) {
    if (hasFirstLevelOfTheSessionLoaded_)
        LogWarning(FormattedBaseLogPrefix() +
                   ": LoadFirstLevelWithIndex is called, but first level has already loaded. Continuing anyway.");
    hasFirstLevelOfTheSessionLoaded_ = true;
    LoadLevelWithIndex(levelIndex, false);
}

template <class TLoader, class TDatabase, class TLevelInDatabase, class TLevelRuntime>
void LevelLoader<TLoader, TDatabase, TLevelInDatabase, TLevelRuntime>::LoadNextLevel() {
    const std::int32_t count = LevelCount();
    std::int32_t index = 0;
    if (count > 0)
        index = IsInRandomLevelMode() && count >= 2 ? GetRandomLevelIndexExceptCurrent()
                                                    : GetLinearNextLevelIndex(currentLevelIndex_);
    LoadLevelWithIndex(index, false);
}

template <class TLoader, class TDatabase, class TLevelInDatabase, class TLevelRuntime>
void LevelLoader<TLoader, TDatabase, TLevelInDatabase, TLevelRuntime>::LoadLevelWithIndex(std::int32_t levelIndex,
                                                                                        std::optional<bool> isReload) {
    const std::string& prefix = FormattedBaseLogPrefix();
    if (isLoading_) {
        LogError(prefix + ": Already loading a level! Ignoring load request.");
        return;
    }
    // Objects destroyed while the host shuts down may ask for a load: it
    // would build a level in a host that is being torn down.
    if (this->GetHost().IsShuttingDown()) {
        LogWarning(prefix + ": The host is shutting down. Ignoring load request.");
        return;
    }
    const std::int32_t count = LevelCount();
    if (count <= 0) {
        LogError(fmt::format("{0}: Cannot load level {1}: the level database has no levels. Ignoring load request.",
                             prefix, levelIndex));
        return;
    }
    std::int32_t index = levelIndex;
    if (levelIndex < 0) {
        LogWarning(fmt::format("{0}: Level index negative. Given: {1}. Assuming 0.", prefix, levelIndex));
        index = 0;
    } else if (levelIndex > count - 1) {
        LogWarning(fmt::format("{0}: Level index too high. Given: {1} LevelCount: {2}. Applying modulo operator.",
                               prefix, levelIndex, count));
        index = levelIndex % count;
    }
    const bool reload = isReload.value_or(index == currentLevelIndex_);
    Utility::Extensions::StartRoutineInGlobalSurrogate(LoadRoutine(host::Ref<Self>(this), index, reload));
}

template <class TLoader, class TDatabase, class TLevelInDatabase, class TLevelRuntime>
std::int32_t LevelLoader<TLoader, TDatabase, TLevelInDatabase, TLevelRuntime>::GetLinearNextLevelIndex(
    std::int32_t currLevelIndex) const {
    const std::vector<TLevelInDatabase>& levels = LevelDatabase().Levels();
    if (levels.empty()) return 0;
    const std::int32_t following = Utility::Extensions::GetNextIndexCircular(levels, currLevelIndex);
    if (!DidCompleteAtLeastOnce().Value()) return following;
    std::int32_t index = following;
    for (std::size_t step = 0; step < levels.size(); ++step) {
        if (!IsTutorial(index)) return index;
        index = Utility::Extensions::GetNextIndexCircular(levels, index);
    }
    return following;
}

template <class TLoader, class TDatabase, class TLevelInDatabase, class TLevelRuntime>
std::int32_t LevelLoader<TLoader, TDatabase, TLevelInDatabase, TLevelRuntime>::GetRandomLevelIndexExceptCurrent()
    const {
    if (const std::optional<std::int32_t> found = FindRandomLevelIndexExcept(currentLevelIndex_)) return *found;
    throw std::runtime_error("Possible infinite loop!.");
}

template <class TLoader, class TDatabase, class TLevelInDatabase, class TLevelRuntime>
std::optional<std::int32_t>
LevelLoader<TLoader, TDatabase, TLevelInDatabase, TLevelRuntime>::FindRandomLevelIndexExcept(std::int32_t avoided) const {
    if (RandomIndexArray.empty())
        throw Core::OstrelCommonException(
            FormattedBaseLogPrefix() +
            ": RandomIndexArray is empty! Fill it with the database indices of the levels in the order random mode "
            "plays them.");
    const std::vector<TLevelInDatabase>& levels = LevelDatabase().Levels();
    std::int32_t position = Utility::Extensions::WrapIndex(RandomIndexArray, virtualCurrentLevelIndex_);
    for (int attempt = 0; attempt < kRandomAttempts; ++attempt) {
        const std::int32_t entry = RandomIndexArray[static_cast<std::size_t>(position)];
        const std::int32_t candidate = Utility::Extensions::WrapIndex(levels, entry);
        if (candidate != avoided && !IsTutorial(candidate)) return candidate;
        position = Utility::Extensions::GetNextIndexCircular(RandomIndexArray, position);
    }
    return std::nullopt;
}

template <class TLoader, class TDatabase, class TLevelInDatabase, class TLevelRuntime>
std::int32_t LevelLoader<TLoader, TDatabase, TLevelInDatabase, TLevelRuntime>::StoredLastSuccessfulLevelIndex() const {
    const std::int32_t stored = LastSuccessfulLevelIndex().Value();
    if (stored >= 0) return stored;
    // The following index of a negative one would wrap to the end of the
    // table and send the player ahead.
    LogWarning(fmt::format("{0}: The stored {1} is negative ({2}); starting as if no level was won.",
                           FormattedBaseLogPrefix(), "LastSuccessfulLevelIndex", stored));
    return -1;
}

template <class TLoader, class TDatabase, class TLevelInDatabase, class TLevelRuntime>
LevelLoader<TLoader, TDatabase, TLevelInDatabase, TLevelRuntime>::LoadScope::~LoadScope() {
    if (done_) return;
    Self* loader = loader_.Get();
    if (!loader) return;
    loader->isLoading_ = false;
    if (!loader->GetHost().IsShuttingDown())
        loader->LogError(fmt::format("{0}: The load of level {1} was stopped before it finished.", FormattedBaseLogPrefix(),
                             levelIndex_));
}

template <class TLoader, class TDatabase, class TLevelInDatabase, class TLevelRuntime>
void LevelLoader<TLoader, TDatabase, TLevelInDatabase, TLevelRuntime>::LoadScope::Fail(std::string_view what) {
    if (const Self* loader = loader_.Get())
        loader->LogError(fmt::format(
            "{0}: Loading level {1} failed: {2}\nThe load was ended; another load can be requested.",
            FormattedBaseLogPrefix(), levelIndex_, what));
    Finish();
}

template <class TLoader, class TDatabase, class TLevelInDatabase, class TLevelRuntime>
host::Task<void> LevelLoader<TLoader, TDatabase, TLevelInDatabase, TLevelRuntime>::LoadRoutine(
    host::Ref<Self> self, std::int32_t levelIndexToLoad, bool isReload) {
    using Events::LevelLoadCompletedEvent;
    using Events::LevelLoadStartedEvent;
    LoadScope scope(self, levelIndexToLoad);
    try {
        const std::string& prefix = FormattedBaseLogPrefix();
        const TLevelRuntime previousLevelRuntime = self->CurrentLevelRuntime();
        const std::int32_t previousLevelIndex = self->currentLevelIndex_;
        const TLevelInDatabase levelInDatabaseToLoad =
            self->LevelDatabase().Levels().at(static_cast<std::size_t>(levelIndexToLoad));
        const std::int32_t virtualLevelIndexBeforeLoad = self->virtualCurrentLevelIndex_;
        // A virtual index recovered from a damaged preference file may stand at
        // the top of the range: it stays there rather than overflow.
        const std::int32_t virtualLevelIndexAfterLoad =
            isReload || virtualLevelIndexBeforeLoad == std::numeric_limits<std::int32_t>::max()
                ? virtualLevelIndexBeforeLoad
                : virtualLevelIndexBeforeLoad + 1;

        EventBus::EventBus<LevelLoadStartedEvent>::Emit(
            self.Get(), LevelLoadStartedEvent(previousLevelIndex, levelIndexToLoad, isReload,
                                              virtualLevelIndexBeforeLoad, virtualLevelIndexAfterLoad));
        co_await self->Prepare(levelIndexToLoad, levelInDatabaseToLoad);

        bool unloaded = false;
        if (!self->NeedUnloadBeforeLoad()) {
            self->LogInfo(prefix + ": Skipping unload because the loader specified it doesn't need an unload call.");
        } else if (previousLevelIndex < 0) {
            self->LogInfo(fmt::format("{0}: Skipping unload because {1} is {2}.", prefix, "previousLevelIndex",
                                previousLevelIndex));
        } else if (self->IsRuntimeLevelValid(previousLevelRuntime)) {
            co_await self->Unload(levelIndexToLoad, levelInDatabaseToLoad);
            unloaded = true;
        } else {
            self->LogError(fmt::format("{0}: Skipping unload because {1} is {2}, but {3} is invalid!", prefix,
                                 "previousLevelIndex", previousLevelIndex, "previousLevelRuntime"));
        }
        // The new level's creation steps must not meet the old level's objects.
        if (unloaded) co_await WaitForPreviousLevelToGo(self, previousLevelRuntime);

        co_await self->Load(levelIndexToLoad, levelInDatabaseToLoad);
        self->currentLevelIndex_ = levelIndexToLoad;
        self->virtualCurrentLevelIndex_ = virtualLevelIndexAfterLoad;

        co_await self->Cleanup(levelIndexToLoad, levelInDatabaseToLoad);
        // The level is in place: a listener that fails is reported as itself,
        // not as a failed load, and the others (the progression manager's
        // reset among them) still hear the completion.
        try {
            EventBus::EventBus<LevelLoadCompletedEvent>::EmitToEveryListener(
                self.Get(), LevelLoadCompletedEvent(previousLevelIndex, levelIndexToLoad, isReload,
                                                    virtualLevelIndexBeforeLoad, virtualLevelIndexAfterLoad));
        } catch (const std::exception& e) {
            self->LogError(fmt::format(
                "{0}: Level {1} is loaded, but a listener of LevelLoadCompletedEvent failed: {2}", prefix,
                levelIndexToLoad, e.what()));
        } catch (...) {
            self->LogError(fmt::format("{0}: Level {1} is loaded, but a listener of LevelLoadCompletedEvent failed.",
                                       prefix, levelIndexToLoad));
        }
        scope.Finish();
    } catch (const std::exception& e) {
        scope.Fail(e.what());
    } catch (...) {
        scope.Fail("unknown exception");
    }
}

template <class TLoader, class TDatabase, class TLevelInDatabase, class TLevelRuntime>
host::Task<void> LevelLoader<TLoader, TDatabase, TLevelInDatabase, TLevelRuntime>::WaitForPreviousLevelToGo(
    host::Ref<Self> self, TLevelRuntime previousLevelRuntime) {
    // A destruction asked for during a frame happens at that frame's end; one
    // asked for between frames at the end of the next.
    const host::Time& time = self->GetHost().Time();
    const std::int64_t lastFrame = time.FrameCount() + kUnloadWaitFrames;
    auto goneOrTooLate = [self, previousLevelRuntime, lastFrame, &time] {
        return !self || !self->IsRuntimeLevelValid(previousLevelRuntime) || time.FrameCount() >= lastFrame;
    };
    co_await host::WaitUntil(goneOrTooLate);
    if (self && self->IsRuntimeLevelValid(previousLevelRuntime))
        self->LogWarning(FormattedBaseLogPrefix() +
                   ": The previous level still exists after its unload. Loading the next level anyway.");
}

template <class TLoader, class TDatabase, class TLevelInDatabase, class TLevelRuntime>
host::Task<void> LevelLoader<TLoader, TDatabase, TLevelInDatabase, TLevelRuntime>::Prepare(std::int32_t,
                                                                                         TLevelInDatabase) {
    co_return;
}
template <class TLoader, class TDatabase, class TLevelInDatabase, class TLevelRuntime>
host::Task<void> LevelLoader<TLoader, TDatabase, TLevelInDatabase, TLevelRuntime>::Unload(std::int32_t,
                                                                                        TLevelInDatabase) {
    co_return;
}
template <class TLoader, class TDatabase, class TLevelInDatabase, class TLevelRuntime>
host::Task<void> LevelLoader<TLoader, TDatabase, TLevelInDatabase, TLevelRuntime>::Load(std::int32_t,
                                                                                      TLevelInDatabase) {
    co_return;
}
template <class TLoader, class TDatabase, class TLevelInDatabase, class TLevelRuntime>
host::Task<void> LevelLoader<TLoader, TDatabase, TLevelInDatabase, TLevelRuntime>::Cleanup(std::int32_t,
                                                                                         TLevelInDatabase) {
    co_return;
}

}  // namespace Lumfield::Ostrel::Common::LevelManagement::Loaders
