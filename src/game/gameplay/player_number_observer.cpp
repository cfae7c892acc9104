/*
 * Picks a cube's material by comparing its holder's number with the player's. While the component
 * is enabled, each PlayerNumberChangedEvent from the event bus runs the comparison and sets one of
 * two shared materials. The holder's own changes trigger nothing here, so they show only at the
 * next player event.
 */
#include "game/gameplay/player_number_observer.h"
#include "host/assets/describe.h"

#include "framework/core/event_bus.h"
#include "host/host.h"
#include "host/render/mesh_renderer.h"
#include "host/scene/scene_object.h"

namespace NumberCubes {

namespace {
using Lumfield::Ostrel::Common::EventBus::EventBus;
using Lumfield::Ostrel::Common::EventBus::MakeListener;
}  // namespace

void PlayerNumberObserver::OnEnable() {
    _numberChanged =
        EventBus<PlayerNumberChangedEvent>::Connect(MakeListener<&PlayerNumberObserver::OnPLayerNumberChanged>(this));
}

void PlayerNumberObserver::OnDisable() { _numberChanged.Disconnect(); }

void PlayerNumberObserver::OnPLayerNumberChanged(host::Object* /*sender*/, PlayerNumberChangedEvent e) {
    // Invalid content is said once and the observer then does nothing: a
    // failure here would leave the emission and skip every later observer.
    const NumberCubes::NumberHolder* holder = _numberHolder.Get();
    if (!holder) {
        ReportBadContentOnce("has no NumberHolder to compare with");
        return;
    }
    auto* renderer = GetComponent<host::MeshRenderer>();
    // The size is checked before slot 0 or 1 is indexed; further materials are ignored.
    if (materials.size() < 2 || !renderer) {
        ReportBadContentOnce("needs two materials and a MeshRenderer");
        return;
    }
    // Equal numbers take slot 1: with the player at 8, a holder of 9 gives slot 0 and one of 8
    // gives slot 1.
    renderer->SetSharedMaterial(materials[holder->Number() > e.PlayerNumber() ? 0 : 1].Get());
}

void PlayerNumberObserver::ReportBadContentOnce(const std::string& problem) {
    // Both problems share this flag and nothing resets it, so only the first one met is logged.
    if (_reportedBadContent) return;
    _reportedBadContent = true;
    GetHost().Log().Error("PlayerNumberObserver: " + ObjectName() + " " + problem);
}

const host::TypeDescription& PlayerNumberObserver::Describe() {
    static const host::TypeDescription type = host::DescribeType<PlayerNumberObserver>("PlayerNumberObserver")
                                                  .Field("materials", &PlayerNumberObserver::materials)
                                                  .Field("_numberHolder", &PlayerNumberObserver::_numberHolder)
                                                  .Build();
    return type;
}

}  // namespace NumberCubes
