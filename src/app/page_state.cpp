/*
 * Builds one JSON object from the level watch and the scene as they stand at the call, keeping
 * nothing between calls. The level's facts come straight from the watch, while the places of the
 * player and the end button are found in host pixels and both go through CssPoint.
 */
#include "page_state.h"

#include <nlohmann/json.hpp>

#include "game/gameplay/game_config.h"
#include "host/host.h"
#include "host/render/camera.h"
#include "host/ui/button.h"
#include "host/ui/rect_transform.h"
#include "level_watch.h"

namespace app {

namespace {

const char* VerdictName(LevelVerdict verdict) {
    switch (verdict) {
        case LevelVerdict::Won: return "won";
        case LevelVerdict::Lost: return "lost";
        default: return "playing";
    }
}

// Host pixels (origin bottom-left) as CSS pixels from the top-left.
nlohmann::json CssPoint(host::Host& host, host::Vec2 pixels, float pixelRatio) {
    // On a screen 1280 pixels high with a ratio of 2, the host point (360, 1000) becomes (180,
    // 140). The flip is done in host pixels, before the division, and the ratio must not be zero.
    const float height = static_cast<float>(host.Input().GetScreen().Height());
    return nlohmann::json::array({pixels.x / pixelRatio, (height - pixels.y) / pixelRatio});
}

}  // namespace

std::string PageStateJson(host::Host& host, const LevelWatch& watch, float pixelRatio) {
    nlohmann::json state;
    state["level"] = watch.LevelIndex();
    state["loads"] = watch.LoadsCompleted();
    state["verdict"] = VerdictName(watch.Verdict());
    state["number"] = watch.PlayerNumber() ? nlohmann::json(*watch.PlayerNumber()) : nlohmann::json();
    state["takesSwipe"] = watch.BoardTakesASwipe();
    // Set first so that the key is present in every answer; it stays null without a player, with
    // one about to be destroyed, or without a main camera to project through.
    state["player"] = nullptr;
    const host::SceneObject* player = host.FindWithTag(NumberCubes::GameConfig::Instance().PlayerTag);
    const host::Camera* camera = host::Camera::Main(host);
    if (player && !player->IsPendingDestroy() && camera) {
        const host::Vec3 screen = camera->WorldToScreenPoint(player->GetTransform().Position());
        state["player"] = CssPoint(host, {screen.x, screen.y}, pixelRatio);
    }
    state["endButton"] = nullptr;
    if (host::Button* button = watch.ShownEndPanelButton())
        if (const auto* rect = button->GetComponent<host::RectTransform>())
            state["endButton"] = CssPoint(host, rect->ScreenRect().Center(), pixelRatio);
    return state.dump();
}

}  // namespace app
