/*
 * Keeps a picture of the running game from two sources. Bus events set the verdict, the counts of
 * wins and loads and the level index; polling reads the player's number and whether a swipe or a
 * panel tap would be taken now. A completed event sets the verdict and the next load puts it back
 * to Playing, so the verdict belongs to the level last loaded. The queries look up the scene
 * afresh at each call and keep no pointer to it.
 */
#include "level_watch.h"

#include "framework/core/event_bus.h"
#include "framework/levels/i_level_loader.h"
#include "framework/levels/level_service_locator.h"
#include "game/gameplay/game_config.h"
#include "game/gameplay/number_holder.h"
#include "game/gameplay/player_presenter.h"
#include "game/menus/game_menus.h"
#include "host/host.h"
#include "host/ui/button.h"
#include "host/ui/canvas.h"

namespace app {

namespace LM = Lumfield::Ostrel::Common::LevelManagement;
using Lumfield::Ostrel::Common::EventBus::EventBus;
using Lumfield::Ostrel::Common::EventBus::EventListener;

LevelWatch::LevelWatch(host::Host& host) : host_(host) {
    completed_ = EventBus<LM::Events::LevelCompletedEvent>::Connect(
        EventListener<LM::Events::LevelCompletedEvent>::Bind<&LevelWatch::OnLevelCompleted>(*this));
    loaded_ = EventBus<LM::Events::LevelLoadCompletedEvent>::Connect(
        EventListener<LM::Events::LevelLoadCompletedEvent>::Bind<&LevelWatch::OnLevelLoaded>(*this));
}

void LevelWatch::OnLevelCompleted(host::Object*, LM::Events::LevelCompletedEvent e) {
    verdict_ = e.IsSuccess() ? LevelVerdict::Won : LevelVerdict::Lost;
    if (e.IsSuccess()) ++wins_;
}

void LevelWatch::OnLevelLoaded(host::Object*, LM::Events::LevelLoadCompletedEvent e) {
    ++loads_;
    levelIndex_ = e.CurrentLevelIndexAfterLoad();
    verdict_ = LevelVerdict::Playing;
}

void LevelWatch::Update() {
    const host::SceneObject* player = host_.FindWithTag(NumberCubes::GameConfig::Instance().PlayerTag);
    if (!player || player->IsPendingDestroy()) return;
    if (const auto* holder = player->GetComponent<NumberCubes::NumberHolder>()) playerNumber_ = holder->Number();
}

bool LevelWatch::BoardTakesASwipe() const {
    // The load count is needed too, since the verdict already reads Playing before a level exists.
    if (verdict_ != LevelVerdict::Playing || loads_ == 0) return false;
    const LM::Loaders::ILevelLoader* loader = LM::LevelServiceLocator::Instance().ActiveLoader();
    if (!loader || loader->IsLoading()) return false;
    // Events still queued count as a gesture under way: a release not yet routed would otherwise
    // mix with the next press.
    if (host_.Input().HeldPointerCount() > 0 || host_.Input().QueuedEventCount() > 0) return false;
    const NumberCubes::PlayerPresenter* presenter = host_.FindComponent<NumberCubes::PlayerPresenter>();
    return presenter && presenter->IsActiveAndEnabled() && !presenter->GetInvoker().Executing();
}

namespace {
// The menu's button, when the menu is open and takes touches.
template <class Menu>
host::Button* ButtonOfShown(const host::Host& host) {
    const Menu* menu = host.FindComponent<Menu>();
    if (!menu) return nullptr;
    const host::TouchRaycaster* raycaster = menu->template GetComponent<host::TouchRaycaster>();
    if (!raycaster || !raycaster->IsActiveAndEnabled()) return nullptr;
    // The menus name their panel field differently, so this has to be if constexpr; a plain if
    // would compile both names for each Menu and fail.
    if constexpr (std::is_same_v<Menu, NumberCubes::SuccessMenu>)
        return menu->successPanelView ? menu->successPanelView->GetButton() : nullptr;
    else
        return menu->failPanelView ? menu->failPanelView->GetButton() : nullptr;
}
}  // namespace

host::Button* LevelWatch::ShownEndPanelButton() const {
    switch (verdict_) {
        case LevelVerdict::Won: return ButtonOfShown<NumberCubes::SuccessMenu>(host_);
        case LevelVerdict::Lost: return ButtonOfShown<NumberCubes::FailMenu>(host_);
        case LevelVerdict::Playing: return nullptr;
    }
    return nullptr;
}

}  // namespace app
