#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/animation/animator_controller.h"
#include "host/assets/enum_table.h"
#include "host/core/ref.h"
#include "host/scene/component.h"

namespace host {

class CanvasGroup;
class Graphic;

struct AnimatorStateInfo {
    std::int32_t hash = 0;
    float length = 0.0f;          // seconds
    float normalizedTime = 0.0f;  // time in the state over its length (grows past 1)
    bool loop = false;
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };
HOST_ENUM_NAMES(AnimatorUpdateMode, Normal, UnscaledTime)

// Plays an AnimatorController on the objects below its own.
//
// Each frame, while enabled, it advances by the frame's duration (game time,
// or unscaled time when told) in the update phase. Every advance, also of 0
// seconds: each layer's time moves on, transitions whose conditions hold
// are taken, then the pose (every curve of each layer's current state, at
// the state's time, looping or held at the end) is applied to the targets;
// later layers win where they drive the same property. Targets that are
// missing are passed over.
//
// Play switches a layer's state at once: HasState, CurrentStateInfo and
// CurrentStateLength answer for the new state as soon as Play returns, and
// the new pose shows at the next advance (Update(0) shows it now).
//
// State and trigger identifiers are AnimatorController::StringToHash of
// their names (FNV-1a, 32-bit).
class Animator final : public Component {
public:
    // Authored: "controller" (an AnimatorController asset), "updateMode".
    static const TypeDescription& Describe();

    Animator() = default;
    explicit Animator(AnimatorController* controller) { SetController(controller); }

    static std::int32_t StringToHash(std::string_view name) { return AnimatorController::StringToHash(name); }

    AnimatorController* Controller() const { return controller_.Get(); }
    // Every layer starts over in its default state; triggers are cleared.
    void SetController(AnimatorController* controller);

    AnimatorUpdateMode UpdateMode() const { return updateMode_; }
    void SetUpdateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }

    std::size_t LayerCount() const;
    bool HasState(int layer, std::int32_t stateHash) const;

    // Plays a state on a layer (-1: the first layer that has it) from a
    // fraction of its length. An unknown state or layer logs a warning and
    // changes nothing.
    void Play(std::int32_t stateHash, int layer = -1, float normalizedTime = 0.0f);
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0.0f);

    // Advances by `seconds` (0 included) and applies the pose.
    void Update(float seconds);

    // The layer's current state; all zero for a layer that does not exist.
    AnimatorStateInfo CurrentStateInfo(int layer) const;
    float CurrentStateLength(int layer) const { return CurrentStateInfo(layer).length; }

    // A trigger stays set until a transition consumes it or it is reset.
    // Setting one the controller does not declare logs a warning.
    void SetTrigger(std::int32_t triggerHash);
    void SetTrigger(std::string_view triggerName) { SetTrigger(StringToHash(triggerName)); }
    void ResetTrigger(std::int32_t triggerHash);
    bool IsTriggerSet(std::int32_t triggerHash) const;

protected:
    // An authored controller starts in its default states at once.
    void OnCreate() override { SyncLayers(); }
    void OnUpdate() override;

private:
    struct LayerPlayback {
        int state = -1;  // index into the layer's states
        float time = 0.0f;
    };
    const AnimatorLayer* Layer(int layer) const;
    void SyncLayers();
    void TakeTransitions(const AnimatorLayer& layer, LayerPlayback& playback);
    void ApplyPose(std::size_t layer, const AnimatorState& state, float time);
    // What one curve of a state writes: the object at its path and, for an
    // opacity or a colour, the component that holds it.
    struct CurveTarget {
        Transform* transform = nullptr;  // nullptr: no such object
        CanvasGroup* group = nullptr;    // an opacity's, when the object has one
        Graphic* graphic = nullptr;      // a colour's (or an opacity's without a group)
    };
    // The targets of a layer's state, found by their paths once and again
    // only when the hierarchy changed (Host::HierarchyVersion: objects and
    // components made, destroyed, moved or renamed).
    struct PoseTargets {
        const AnimatorState* state = nullptr;
        std::uint64_t version = 0;
        std::vector<CurveTarget> targets;  // per curve
    };
    const std::vector<CurveTarget>& TargetsOf(std::size_t layer, const AnimatorState& state);
    static void ApplyValue(const CurveTarget& target, AnimatedProperty property, float value);

    Ref<AnimatorController> controller_;
    const AnimatorController* syncedWith_ = nullptr;
    std::vector<LayerPlayback> playback_;
    std::vector<PoseTargets> poseTargets_;  // per layer
    std::vector<std::int32_t> triggers_;
    AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
};

}  // namespace host
