/*
 * Runs the developer menu from creation to destruction and carries out its buttons. OnCreate saves
 * and zeroes the time scale when pausing, OnStart fills the level list, and OnDestroy puts the
 * time scale back. The level operations go through LevelServiceLocator to the active loader, and
 * LoadNextLevel also reports a win to ProgressionManager first. The switch behind ToggleUI lives
 * in the host's per-run storage, not in the menu, so it outlasts each menu object.
 */
#include "framework/presentation/debug_menu.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "framework/core/event_bus.h"
#include "framework/levels/i_level_database.h"
#include "framework/levels/i_level_loader.h"
#include "framework/levels/level_service_locator.h"
#include "framework/levels/progression_manager.h"
#include "framework/presentation/debug_menu_events.h"
#include "host/assets/describe.h"
#include "host/host.h"

namespace Lumfield::Ostrel::Common {

namespace {

// Prefix of the log lines; a derived menu logs under this name too.
constexpr std::string_view kTypeName = "DebugMenu";

// A decimal whole number that fits 32 bits, with an optional sign and
// surrounding spaces; nothing for any other text.
std::optional<std::int32_t> ParseDecimal(std::string_view text) {
    // Trims both ends: for " 12 " first is 1 and the last non-blank is 2, so the length is 2 - 1 +
    // 1 = 2 and "12" remains. Text of blanks alone ends here.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    // std::from_chars accepts a minus sign but no plus, so a leading plus is removed first. A lone
    // "+" is kept and fails to parse.
    if (text.size() > 1 && text.front() == '+') text.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The error code catches text without digits and values beyond 32 bits, such as 3000000000;
    // the end check catches trailing characters, as in "12a".
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The active loader, or nullptr with a warning naming the operation.
LevelManagement::Loaders::ILevelLoader* ActiveLoader(host::Host& host, std::string_view operation) {
    LevelManagement::Loaders::ILevelLoader* loader = LevelManagement::LevelServiceLocator::Instance().ActiveLoader();
    if (!loader)
        host.Log().Warning(fmt::format("{}: {}: no level loader is registered; nothing is loaded", kTypeName, operation));
    return loader;
}

}  // namespace

const host::TypeDescription& DebugMenu::Describe() {
    // The operations are bound as pointers to virtual members, so the same names reach the
    // overrides of a derived menu.
    static const host::TypeDescription type = host::DescribeType<DebugMenu>("DebugMenu")
                                                  .Field("levelDropdown", &DebugMenu::levelDropdown)
                                                  .Field("pauseGame", &DebugMenu::pauseGame)
                                                  .Operation("LoadNextLevel", &DebugMenu::LoadNextLevel)
                                                  .Operation("ReloadCurrentLevel", &DebugMenu::ReloadCurrentLevel)
                                                  .Operation("LoadLevelWithIndex", &DebugMenu::LoadLevelWithIndex)
                                                  .Operation("ToggleUI", &DebugMenu::ToggleUI)
                                                  .Operation("DeleteSaves", &DebugMenu::DeleteSaves)
                                                  .Operation("CloseDebugMenu", &DebugMenu::CloseDebugMenu)
                                                  .Build();
    return type;
}

namespace {
// The shared UI switch, kept by the host for its run.
struct UISwitch {
    bool enabled = true;
};
}  // namespace

// Without a current host there is no per-run storage to ask, and the answer is the switch's
// initial value, true.
bool DebugMenu::UIEnabled() { return !host::Host::HasCurrent() || host::Host::Current().PerRun().Get<UISwitch>().enabled; }

void DebugMenu::OnCreate() {
    canvas = GetComponent<host::Canvas>();
    if (pauseGame) {
        host::Time& time = GetHost().Time();
        // Must be read before the scale is set to 0, or OnDestroy would restore 0. A game running
        // at 0.5 returns to 0.5.
        oldTimeScale = time.TimeScale();
        time.SetTimeScale(0.0f);
    }
    EventBus::EventBus<DebugMenuOpenedEvent>::Emit(this, DebugMenuOpenedEvent(this));
}

void DebugMenu::OnStart() {
    if (!levelDropdown) {
        GetHost().Log().Warning(fmt::format("{}: no levelDropdown is assigned; the levels are not listed", kTypeName));
        return;
    }
    const LevelManagement::Databases::ILevelDatabase* database =
        LevelManagement::LevelServiceLocator::Instance().ActiveDatabase();
    if (!database) {
        GetHost().Log().Warning(
            fmt::format("{}: no level database is registered; the level list stays empty", kTypeName));
        // Removes options authored in the template as well; LoadLevelWithIndex then finds an empty
        // list and does nothing.
        levelDropdown->ClearOptions();
        return;
    }
    std::vector<std::string> options;
    const std::int32_t count = database->LevelCount();
    // Numbers shown are one above the database index: a count of 3 gives "1", "2", "3" at
    // positions 0, 1, 2. Position and index therefore agree, which the preselection below relies
    // on.
    for (std::int32_t number = 1; number <= count; ++number) options.push_back(std::to_string(number));
    levelDropdown->SetOptions(std::move(options));
    // The list opens at the level being played.
    const LevelManagement::Loaders::ILevelLoader* loader = LevelManagement::LevelServiceLocator::Instance().ActiveLoader();
    // A negative index means there is no current level to select, so the dropdown keeps its value.
    // The selection is set without notifying, since the user has not chosen anything.
    if (loader && loader->CurrentLevelIndex() >= 0) levelDropdown->SetValueWithoutNotify(loader->CurrentLevelIndex());
}

void DebugMenu::OnDestroy() {
    if (pauseGame) GetHost().Time().SetTimeScale(oldTimeScale);
    EventBus::EventBus<DebugMenuClosedEvent>::Emit(this, DebugMenuClosedEvent(this));
}

void DebugMenu::LoadNextLevel() {
    // This must come before the load, because HandleLevelComplete takes the indices from the
    // loader's current level. The default safety checks apply; if they refuse the completion, the
    // next level is still requested.
    LevelManagement::ProgressionManager::Instance().HandleLevelComplete(true, 0, std::nullopt, std::nullopt,
                                                                       std::nullopt, true, true, true, true, true);
    if (auto* loader = ActiveLoader(GetHost(), "LoadNextLevel")) loader->LoadNextLevel();
}

void DebugMenu::ReloadCurrentLevel() {
    // No completion is reported, so the stored progress stays as it is.
    if (auto* loader = ActiveLoader(GetHost(), "ReloadCurrentLevel")) loader->ReloadCurrentLevel();
}

void DebugMenu::LoadLevelWithIndex() {
    if (!levelDropdown || levelDropdown->Options().empty()) return;
    const std::vector<std::string>& options = levelDropdown->Options();
    // at() throws std::out_of_range if the dropdown's value lies outside the list; a negative
    // value becomes a huge index in the cast and throws as well.
    const std::string& text = options.at(static_cast<std::size_t>(levelDropdown->Value()));
    // The level comes from the option's text, not its position, so a list holding only "5" and "9"
    // still leads to indices 4 and 8.
    const std::optional<std::int32_t> number = ParseDecimal(text);
    if (!number) {
        GetHost().Log().Warning(
            fmt::format("{}: the selected level option '{}' is not a decimal whole number; no level is loaded",
                        kTypeName, text));
        return;
    }
    // The loader's own rules take any index (a negative one loads level 0).
    const std::int32_t index = *number > std::numeric_limits<std::int32_t>::min() ? *number - 1 : *number;
    // The smallest 32-bit number arrives here without the subtraction, which would overflow a
    // signed integer.
    if (auto* loader = ActiveLoader(GetHost(), "LoadLevelWithIndex")) loader->LoadLevelWithIndex(index);
}

void DebugMenu::ToggleUI() {
    // A reference into the per-run storage, so the flip below changes the value UIEnabled() reads.
    bool& uiEnabled = GetHost().PerRun().Get<UISwitch>().enabled;
    uiEnabled = !uiEnabled;
    const host::Canvas* own = canvas.Get();
    // Only canvases found at this moment are switched; one created later is not touched by this
    // call. If the menu has no canvas, own is null and no canvas is skipped.
    for (host::Canvas* other : GetHost().FindComponents<host::Canvas>())
        if (other != own) other->SetEnabled(uiEnabled);
}

// Clears the preference store only; the flags ProgressionManager holds in memory and the level
// being played stay as they are.
void DebugMenu::DeleteSaves() { GetHost().Preferences().DeleteAll(); }

// Restoring the time scale and announcing the closing are left to OnDestroy, so they also happen
// when a scene load removes the menu.
void DebugMenu::CloseDebugMenu() { GetHost().Destroy(GetSceneObject()); }

}  // namespace Lumfield::Ostrel::Common

