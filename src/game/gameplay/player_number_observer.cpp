#include "game/gameplay/player_number_observer.h"
#include "host/assets/describe.h"

#include "framework/core/event_bus.h"
#include "host/render/mesh_renderer.h"
#include "host/scene/scene_object.h"

namespace NumberCubes {

namespace {
using Lumfield::Ostrel::Common::EventBus::EventBus;
using Lumfield::Ostrel::Common::EventBus::MakeListener;
}  // namespace

void PlayerNumberObserver::OnEnable() {
    EventBus<PlayerNumberChangedEvent>::AddListener(MakeListener<&PlayerNumberObserver::OnPLayerNumberChanged>(this));
}

void PlayerNumberObserver::OnDisable() {
    EventBus<PlayerNumberChangedEvent>::RemoveListener(
        MakeListener<&PlayerNumberObserver::OnPLayerNumberChanged>(this));
}

void PlayerNumberObserver::OnPLayerNumberChanged(host::Object* /*sender*/, PlayerNumberChangedEvent e) {
    auto* renderer = GetComponent<host::MeshRenderer>();
    if (materials.size() < 2 || !renderer) {
        // Invalid content: say so once instead of failing on every change.
        if (!_reportedBadContent)
            GetHost().GetLog().Error("PlayerNumberObserver: " + ObjectName() +
                                     " needs two materials and a MeshRenderer");
        _reportedBadContent = true;
        return;
    }
    const std::uint32_t held = _numberHolder->Number();
    renderer->SetSharedMaterial(materials[held > e.PlayerNumber() ? 0 : 1].Get());
}

const host::TypeDescription& PlayerNumberObserver::Describe() {
    static const host::TypeDescription type = host::DescribeType<PlayerNumberObserver>("PlayerNumberObserver")
                                                  .Field("materials", &PlayerNumberObserver::materials)
                                                  .Field("_numberHolder", &PlayerNumberObserver::_numberHolder)
                                                  .Build();
    return type;
}

}  // namespace NumberCubes
