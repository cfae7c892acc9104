/*
 * Plays one cube eating another as two chained sets of tweens. ExecuteAsync starts the first set
 * and then waits; the eater's scale tween starts the second set when it completes, and that set's
 * scale tween calls Finish, which releases the wait. The command owns the tween handles, and the
 * callbacks on the eater point back to it.
 */
#include "game/commands/eat_command.h"

#include "host/host.h"
#include "host/scene/transform.h"
#include "host/tasks/waits.h"
#include "host/tweens/tween_manager.h"

namespace NumberCubes {

namespace {
constexpr float kTogether = 1e-5f;
constexpr float kHalf = 0.5f;
}  // namespace

// The end position is read here, once, and is the origin when eaten is null; ExecuteAsync measures
// the cubes afresh when it starts.
EatCommand::EatCommand(NumberHolder* eater, NumberHolder* eaten, float duration, host::Vec3 inputDirection,
                       std::uint32_t eaterNumberAfterEat)
    : Command(eaten ? eaten->GetTransform().Position() : host::Vec3(0.0f)),
      _eater(eater),
      _eaten(eaten),
      _duration(duration),
      _inputDirection(inputDirection),
      _eaterNumberAfterEat(eaterNumberAfterEat) {}

// Two of the tween callbacks capture a bare this, so they must be stopped before the members go.
EatCommand::~EatCommand() {
    for (host::TweenHandle& tween : _tweens) tween.Kill();
}

host::Task<void> EatCommand::ExecuteAsync() {
    NumberHolder* eater = _eater.Get();
    NumberHolder* eaten = _eaten.Get();
    if (!eater || !eaten) co_return;

    host::TweenManager& tweens = eater->GetHost().Tweens();
    host::Transform& eaterTransform = eater->GetTransform();
    host::Transform& eatenTransform = eaten->GetTransform();

    const host::Vec3 between = eatenTransform.Position() - eaterTransform.Position();
    const float distance = glm::length(between);
    // Cubes at practically the same place have no direction; zero avoids dividing by a vanishing
    // length and leaves position and scale unchanged in phase one.
    const host::Vec3 d = distance > kTogether ? between / distance : host::Vec3(0.0f);
    // Absolute values, because scale changes by size and not by sign: d = (-1, 0, 0) gives a = (1,
    // 0, 0), taking an eaten cube of scale (1, 1, 1) to (0, 1, 1) and an eater to (2, 1, 1).
    const host::Vec3 a = glm::abs(d);

    // Phase 1 of the eaten cube: pushed half a unit away and squashed flat;
    // gone when squashed.
    _tweens[0] = tweens.TweenPosition(eatenTransform, eatenTransform.Position() + kHalf * d, _duration);
    _tweens[1] = tweens.TweenLocalScale(eatenTransform, eatenTransform.LocalScale() - a, _duration)
                     .OnComplete([eatenObject = host::Ref<host::SceneObject>(eaten->GetSceneObject())] {
                         if (host::SceneObject* object = eatenObject.Get()) object->GetHost().Destroy(*object);
                     });

    // Phase 1 of the eater: a lunge, stretched along the axis; phase 2 follows.
    const host::Vec3 eaterTargetPos = eaterTransform.Position() + kHalf * d;
    _tweens[2] = tweens.TweenPosition(eaterTransform, eaterTargetPos, _duration);
    _tweens[3] = tweens.TweenLocalScale(eaterTransform, eaterTransform.LocalScale() + a, _duration)
                     .OnComplete([this, eaterTargetPos] { StartEaterPhaseTwo(eaterTargetPos); });

    // An eater destroyed on the way never finishes its tweens: stop waiting then.
    co_await host::WaitUntil([this] { return _finished || !_eater; });
}

void EatCommand::StartEaterPhaseTwo(host::Vec3 eaterTargetPos) {
    NumberHolder* eater = _eater.Get();
    if (!eater) return;
    host::TweenManager& tweens = eater->GetHost().Tweens();
    host::Transform& transform = eater->GetTransform();
    // Continues from the lunge's target: an eater at x = 0 facing a cube at x = 1 lunges to 0.5,
    // and a swipe of (1, 0, 0) then takes it to 1.
    eaterTargetPos += kHalf * _inputDirection;
    _tweens[4] = tweens.TweenPosition(transform, eaterTargetPos, _duration);
    _tweens[5] = tweens.TweenLocalScale(transform, host::Vec3(1.0f), _duration).OnComplete([this] { Finish(); });
}

void EatCommand::Finish() {
    // Set even if the eater is gone, so the wait in ExecuteAsync can end; only the number change
    // needs a living eater.
    _finished = true;
    if (NumberHolder* eater = _eater.Get()) eater->SetNumber(_eaterNumberAfterEat);
}

}  // namespace NumberCubes
