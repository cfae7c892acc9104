/*
 * Turns the player's world position into a screen point, then into a fraction of the parent's
 * rectangle that becomes the widget's anchors. Whatever is missing on the way ends in an early
 * return that leaves the last anchors in place.
 */
#include "game/panels/player_screen_anchor.h"

#include "game/gameplay/game_config.h"
#include "host/assets/describe.h"
#include "host/host.h"
#include "host/render/camera.h"
#include "host/scene/scene_object.h"
#include "host/ui/rect_transform.h"

namespace NumberCubes {

void PlayerScreenAnchor::Follow() {
    host::RectTransform* rect = GetComponent<host::RectTransform>();
    if (!rect) return;
    // The tag search runs only while the handle is empty, so a player that appears later is still
    // picked up.
    if (!_player) _player = host::Ref<host::SceneObject>(GetHost().FindWithTag(GameConfig::Instance().PlayerTag));
    const host::SceneObject* player = _player.Get();
    const host::Camera* camera = host::Camera::Main(GetHost());
    if (!player || !camera) return;
    const host::Vec3 onScreen = camera->WorldToScreenPoint(player->GetTransform().Position());
    const host::SceneObject* parent = GetSceneObject().Parent();
    const host::RectTransform* parentRect = parent ? parent->GetComponent<host::RectTransform>() : nullptr;
    host::Rect area = parentRect ? parentRect->ScreenRect() : host::Rect{};
    if (!parentRect) {
        const host::Screen& screen = GetHost().Input().GetScreen();
        area = {host::Vec2(0.0f), host::Vec2(static_cast<float>(screen.Width()), static_cast<float>(screen.Height()))};
    }
    const host::Vec2 size = area.Size();
    // An empty area would make the division below divide by zero.
    if (size.x <= 0.0f || size.y <= 0.0f) return;
    // With an area from x 100 to 500, a point at 200 gives (200 - 100) / 400 = 0.25. The result is
    // not clamped.
    const host::Vec2 anchor = (host::Vec2(onScreen) - area.min) / size;
    rect->SetAnchors(anchor, anchor);
}

const host::TypeDescription& PlayerScreenAnchor::Describe() {
    static const host::TypeDescription type = host::DescribeType<PlayerScreenAnchor>("PlayerScreenAnchor").Build();
    return type;
}

}  // namespace NumberCubes
