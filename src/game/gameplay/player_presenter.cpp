#include "game/gameplay/player_presenter.h"
#include "host/assets/describe.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// The hits in order of distance. The world's grid walk mostly gives them in
// order already: they are sorted only when they are not.
void OrderByDistance(std::vector<host::RaycastHit>& hits) {
    if (!std::is_sorted(hits.begin(), hits.end(), &CompareHitDistance))
        std::sort(hits.begin(), hits.end(), &CompareHitDistance);
}

// What glm::normalize gives (zero for a vector too short to have a
// direction), without its square root and division for the unit swipes
// the input gives: a length of exactly 1 divides by exactly 1.
host::Vec3 UnitOrZero(host::Vec3 v) {
    const float squared = glm::dot(v, v);
    if (squared == 1.0f) return v;
    const float length = std::sqrt(squared);
    return length > 1e-5f ? v / length : host::Vec3(0.0f);
}

// glm::distance(a, b) < limit, taking the square root only when the two
// are near (a wall bump: a stop on the cube's own cell).
bool IsCloserThan(host::Vec3 a, host::Vec3 b, float limit) {
    const host::Vec3 d = a - b;
    const float squared = glm::dot(d, d);
    return squared < 4.0f * limit * limit && std::sqrt(squared) < limit;
}

}  // namespace

void PlayerPresenter::OnEnable() {
    _stopTagsRead = false;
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

const PlayerPresenter::StopTags& PlayerPresenter::StoppingTags(const GameConfig& config) {
    if (!_stopTagsRead) [[unlikely]] {
        const std::string& wall = config.WallTag;
        const std::string& op = config.NumberOperatorTag;
        host::TagTable& table = GetHost().Tags();
        _stopTags = {host::TagSet(table, {wall}), host::TagSet(table, {op}), host::TagSet(table, {wall, op})};
        _stopTagsRead = true;
    }
    return _stopTags;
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

    host::Transform& sliderTransform = slider.GetTransform();
    const host::Vec3 origin = sliderTransform.Position();
    const host::Vec3 inputDirection(swipeDirection.x, swipeDirection.y, 0.0f);
    const host::Vec3 direction = UnitOrZero(inputDirection);

    // Only walls and operators stop or change the cube: the cast keeps
    // those hits alone (most of a board's cubes are passed over). Commands
    // may start (and move the cube) inside AddCommand; the hits' objects all
    // stay alive meanwhile, since destruction waits for the end of the
    // frame. The stop, the player's number and the eat's duration are worked
    // out only where the cube stops.
    const StopTags& tags = StoppingTags(config);
    GetHost().Physics().RaycastAllTagged(host::Ray{origin, direction}, kMaxSlideDistance, tags.either, _hits);
    OrderByDistance(_hits);
    auto stopBefore = [&](const host::RaycastHit& hit) { return origin + direction * (hit.distance - kHalfCell); };
    std::uint32_t number = 0;
    bool numberRead = false;
    for (const host::RaycastHit& hit : _hits) {
        if (tags.walls.Matches(hit.object->TagBit(), hit.object->Tag())) {
            const host::Vec3 stop = stopBefore(hit);
            _invoker.AddCommand(std::make_unique<MoveCommand>(&slider, stop));
            if (IsCloserThan(stop, origin, kBumpWhenCloserThan))
                _wallBump = PlayWallBump(sliderTransform, direction);
            return;
        }
        if (!tags.operators.Matches(hit.object->TagBit(), hit.object->Tag())) continue;
        const host::Vec3 stop = stopBefore(hit);

        NumberOperator* op = hit.collider->GetSceneObject().GetComponent<NumberOperator>();
        if (!op) {
            GetHost().Log().Error("PlayerPresenter: " + hit.collider->ObjectName() +
                                     " is tagged as a number operator but has no NumberOperator; passed over");
            continue;
        }
        if (!numberRead) {
            number = playerHolder->Number();
            numberRead = true;
        }
        _invoker.AddCommand(std::make_unique<MoveCommand>(&slider, stop));
        const bool operatorEats = Utility::CanEat(*op, number);
        const std::uint32_t after = op->Operate(number);
        NumberCubes::NumberHolder* eater = operatorEats ? op->NumberHolder() : playerHolder;
        NumberCubes::NumberHolder* eaten = operatorEats ? playerHolder : op->NumberHolder();
        const float eatDuration = 1.0f / slider.Speed();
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
