/*
 * Moves an object along x towards a target that drags set. OnInputStart anchors the gesture at the
 * current x, OnDrag turns the drag since the anchor into a target within platformLimits, and
 * OnUpdate closes part of the remaining gap each frame.
 */
#include "game/input/runner_controller.h"
#include "host/assets/describe.h"

#include <algorithm>

#include "host/host.h"
#include "host/scene/transform.h"

namespace NumberCubes {

void RunnerController::OnCreate() {
    _targetPosX = GetTransform().Position().x;
    if (Handler* handler = singlePointerRunnerInputHandler.Get()) _handlerConnection = handler->Connect(this);
}

void RunnerController::OnDestroy() { _handlerConnection.Disconnect(); }

void RunnerController::OnUpdate() {
    host::Transform& transform = GetTransform();
    host::Vec3 position = transform.Position();
    // The share of the gap closed this frame: a lerpSpeed of 12 at 0.02 s gives 0.24. The upper
    // clamp keeps a long frame from overshooting the target.
    const float t = std::clamp(lerpSpeed * GetHost().Time().DeltaTime(), 0.0f, 1.0f);
    position.x += (_targetPosX - position.x) * t;
    transform.SetPosition(position);
}

void RunnerController::OnInputStart() { UpdatePivots(GetTransform().Position().x, 0.0f); }

void RunnerController::OnDrag(host::Vec2 cumulativeDrag) {
    const float candidate = _pivotPosX + (cumulativeDrag.x - _pivotDragX) * inputSensitivity;
    if (candidate < platformLimits.x) {
        // Re-anchor at the limit: dragging back moves away from it at once.
        UpdatePivots(platformLimits.x, cumulativeDrag.x);
        _targetPosX = platformLimits.x;
    } else if (candidate > platformLimits.y) {
        // With the default settings and an anchor of x 0 at drag 0, a 1 inch drag gives 5.5, over
        // 4.5, so the anchor becomes 4.5 at 1 inch; back at 0.9 inch the target is 3.95.
        UpdatePivots(platformLimits.y, cumulativeDrag.x);
        _targetPosX = platformLimits.y;
    } else {
        _targetPosX = candidate;
    }
}

void RunnerController::UpdatePivots(float posX, float dragX) {
    _pivotPosX = posX;
    _pivotDragX = dragX;
}

const host::TypeDescription& RunnerController::Describe() {
    static const host::TypeDescription type =
        host::DescribeType<RunnerController>("RunnerController")
            .Field("singlePointerRunnerInputHandler", &RunnerController::singlePointerRunnerInputHandler)
            .Field("inputSensitivity", &RunnerController::inputSensitivity)
            .Field("lerpSpeed", &RunnerController::lerpSpeed)
            .Field("platformLimits", &RunnerController::platformLimits)
            .Build();
    return type;
}

}  // namespace NumberCubes
