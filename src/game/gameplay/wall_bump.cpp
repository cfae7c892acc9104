/*
 * Squashes a cube's scale along one axis and restores it, driven by a linear tween from 0 to 1.
 */
#include "game/gameplay/wall_bump.h"

#include <cmath>
#include <numbers>

#include "host/core/ref.h"
#include "host/scene/scene_object.h"
#include "host/scene/transform.h"
#include "host/tweens/ease.h"
#include "host/tweens/tween_manager.h"
#include "host/host.h"

namespace NumberCubes {

// The scale found at the call counts as rest, so an earlier bump has to be completed first, as
// PerformSlide does.
host::TweenHandle PlayWallBump(host::Transform& cube, host::Vec3 direction) {
    // The squash follows the axis; which way along it makes no difference.
    const host::Vec3 restScale = cube.LocalScale();
    // Without abs, a swipe along -x would stretch the cube instead of squashing it.
    const host::Vec3 axis = glm::abs(direction);
    auto progress = std::make_shared<float>(0.0f);
    host::Ref<host::SceneObject> owner(cube.Owner());
    auto apply = [=](float t) {
        *progress = t;
        host::SceneObject* object = owner.Get();
        if (!object) return;
        host::Transform& transform = object->GetTransform();
        if (t >= 1.0f) {  // exactly at rest again
            transform.SetLocalScale(restScale);
            return;
        }
        // Zero at the start and deepest halfway: t = 0.5 takes 0.2 off the scale along the axis.
        const float press = kWallBumpDepth * std::sin(std::numbers::pi_v<float> * t);
        transform.SetLocalScale(restScale - axis * press);
    };
    return cube.Owner()
        .GetHost()
        .Tweens()
        .TweenFloat([progress] { return *progress; }, apply, 1.0f, kWallBumpDuration)
        .SetEase(host::Ease::Linear);
}

}  // namespace NumberCubes
