#include "game/gameplay/player_presenter.h"
#include "host/assets/describe.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string_view>

#include "framework/core/event_bus.h"
#include "game/commands/eat_command.h"
#include "game/commands/move_command.h"
#include "game/gameplay/game_config.h"
#include "game/gameplay/number_operator.h"
#include "game/gameplay/utility.h"
#include "game/gameplay/wall_bump.h"
#include "host/host.h"
#include "host/physics/collider.h"
#include "host/physics/ray.h"

namespace NumberCubes {

namespace {

using Lumfield::Ostrel::Common::EventBus::EventBus;
using Lumfield::Ostrel::Common::EventBus::MakeListener;

constexpr float kMaxSlideDistance = 100.0f;
// A ray stops half a unit short of what it meets: the centre of the cell in
// front of a unit cube.
constexpr float kHalfCell = 0.5f;
// A stop this close to where the cube stands is no move: the wall is in front.
constexpr float kBumpWhenCloserThan = 1e-3f;

// The one comparison every slide sorts its hits with.
bool CompareHitDistance(const host::RaycastHit& a, const host::RaycastHit& b) { return a.distance < b.distance; }

}  // namespace

void PlayerPresenter::OnEnable() {
    _swipes = inputHandler->Connect(this);
    _levelCompleted = EventBus<LevelCompletedEvent>::Connect(MakeListener<&PlayerPresenter::OnLevelCompleted>(this));
}

void PlayerPresenter::OnDisable() {
    _swipes.Disconnect();
    _levelCompleted.Disconnect();
}

void PlayerPresenter::OnLevelCompleted(host::Object* /*sender*/, LevelCompletedEvent /*e*/) { SetEnabled(false); }

void PlayerPresenter::OnSwipe(host::Vec2 swipeDirection) {
    if (!_invoker.Executing()) {
        PerformSlide(swipeDirection);
        return;
    }
    _swipeMemory = swipeDirection;
    _slideMemoryTimer = _slideMemoryDuration;
}

void PlayerPresenter::OnUpdate() {
    if (!(_slideMemoryTimer > 0.0f)) return;
    _slideMemoryTimer -= GetHost().Time().DeltaTime();
    if (_invoker.Executing()) return;
    _slideMemoryTimer = std::numeric_limits<float>::lowest();
    PerformSlide(_swipeMemory);
}

void PlayerPresenter::PerformSlide(host::Vec2 swipeDirection) {
    Player& slider = *player;
    NumberCubes::NumberHolder* playerHolder = slider.NumberHolder();
    if (!playerHolder) {
        GetHost().Log().Error("PlayerPresenter: the player " + slider.ObjectName() + " has no NumberHolder");
        return;
    }
    const GameConfig& config = GameConfig::Instance();
    _wallBump.Kill(true);  // back on its cell before the slide is worked out

    const host::Vec3 origin = slider.GetTransform().Position();
    host::Vec3 direction(swipeDirection.x, swipeDirection.y, 0.0f);
    const float length = glm::length(direction);
    direction = length > 1e-5f ? direction / length : host::Vec3(0.0f);

    GetHost().Physics().RaycastAll(host::Ray{origin, direction}, kMaxSlideDistance, _hits);
    // The world's grid walk mostly gives them in order already.
    if (!std::is_sorted(_hits.begin(), _hits.end(), &CompareHitDistance))
        std::sort(_hits.begin(), _hits.end(), &CompareHitDistance);

    std::uint32_t number = playerHolder->Number();
    const host::Vec3 inputDirection(swipeDirection.x, swipeDirection.y, 0.0f);
    const float eatDuration = 1.0f / slider.Speed();

    // Commands may start (and move the cube) inside AddCommand; the hits'
    // objects all stay alive meanwhile, since destruction waits for the
    // end of the frame. Most hits are passed over: the tags are held in
    // locals and a stop is worked out only where the cube stops.
    const std::string_view wallTag = config.WallTag;
    const std::string_view operatorTag = config.NumberOperatorTag;
    auto stopBefore = [&](const host::RaycastHit& hit) { return origin + direction * (hit.distance - kHalfCell); };
    for (const host::RaycastHit& hit : _hits) {
        if (hit.object->CompareTag(wallTag)) {
            const host::Vec3 stop = stopBefore(hit);
            _invoker.AddCommand(std::make_unique<MoveCommand>(&slider, stop));
            if (glm::distance(stop, origin) < kBumpWhenCloserThan)
                _wallBump = PlayWallBump(slider.GetTransform(), direction);
            return;
        }
        if (!hit.object->CompareTag(operatorTag)) continue;
        const host::Vec3 stop = stopBefore(hit);

        NumberOperator* op = hit.collider->GetSceneObject().GetComponent<NumberOperator>();
        if (!op) {
            GetHost().Log().Error("PlayerPresenter: " + hit.collider->ObjectName() +
                                     " is tagged as a number operator but has no NumberOperator; passed over");
            continue;
        }
        _invoker.AddCommand(std::make_unique<MoveCommand>(&slider, stop));
        const bool operatorEats = Utility::CanEat(*op, number);
        const std::uint32_t after = op->Operate(number);
        NumberCubes::NumberHolder* eater = operatorEats ? op->NumberHolder() : playerHolder;
        NumberCubes::NumberHolder* eaten = operatorEats ? playerHolder : op->NumberHolder();
        _invoker.AddCommand(std::make_unique<EatCommand>(eater, eaten, eatDuration, inputDirection, after));
        number = after;
        if (operatorEats) return;
    }
}

const host::TypeDescription& PlayerPresenter::Describe() {
    static const host::TypeDescription type = host::DescribeType<PlayerPresenter>("PlayerPresenter")
                                                  .Field("inputHandler", &PlayerPresenter::inputHandler)
                                                  .Field("player", &PlayerPresenter::player)
                                                  .Build();
    return type;
}

}  // namespace NumberCubes
