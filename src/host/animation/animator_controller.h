#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/animation/animation_curve.h"
#include "host/assets/asset.h"
#include "host/assets/enum_table.h"

namespace host {

class TypeDescription;

// What a curve drives on its target object.
enum class AnimatedProperty {
    LocalPositionX, LocalPositionY, LocalPositionZ,
    LocalScaleX, LocalScaleY, LocalScaleZ,
    LocalRotationX, LocalRotationY, LocalRotationZ,  // Euler angles, degrees
    Opacity,  // the CanvasGroup's alpha, or the Graphic colour's alpha without a group
    ColorR, ColorG, ColorB, ColorA,  // the Graphic's colour
};

// Authored names: "localPosition.x", "localScale.y", "localRotation.z",
// "opacity", "color.r" and so on.
std::string_view AnimatedPropertyName(AnimatedProperty property);
std::optional<AnimatedProperty> ParseAnimatedProperty(std::string_view name);
// The same names, for authored fields.
const EnumTable<AnimatedProperty>& DescribeEnum(AnimatedProperty);

// One curve on one property of an object found by its path of names below
// the animator's object ("" is the animator's own object, "Panel/Title" a
// grandchild).
struct AnimationBinding {
    static const TypeDescription& Describe();  // "path", "property", "curve"
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPositionX;
    AnimationCurve curve;
};

struct AnimatorState {
    // "name", "length", "loop", "curves"; the hash follows from the name.
    static const TypeDescription& Describe();
    std::string name;
    std::int32_t hash = 0;  // AnimatorController::StringToHash(name)
    float length = 0.0f;    // seconds
    bool loop = false;
    std::vector<AnimationBinding> curves;
};

// Moves a layer from one state (any state when `from` is empty) to another
// when its conditions hold: the trigger is set (when there is one) and the
// state has played `exitTime` (a fraction of its length; when there is
// one). A transition with neither condition is taken at once. Transitions
// are immediate (no blending); the first that holds, in authored order, is
// taken, and it consumes its trigger.
struct AnimatorTransition {
    std::optional<std::int32_t> from;
    std::int32_t to = 0;
    std::optional<std::int32_t> trigger;
    std::optional<float> exitTime;
};

struct AnimatorLayer {
    std::string name;
    std::vector<AnimatorState> states;
    std::int32_t defaultState = 0;  // the hash of the first state added, unless set
    std::vector<AnimatorTransition> transitions;

    // Adds a state named `name` (its hash computed); the first becomes the default.
    AnimatorState& AddState(std::string name, float length, bool loop = false);
    const AnimatorState* FindState(std::int32_t hash) const;
    int StateIndex(std::int32_t hash) const;  // -1 when absent
};

// An animation state machine as an asset: layers of states with curves,
// triggers and transitions. Animator components play it.
//
// Authored ("kind": "AnimatorController") with names where the run time
// uses hashes:
//   {"triggers": ["Open"],
//    "layers": [{"name": "Base", "defaultState": "Closed",
//                "states": [{"name": "Closed", "length": 0},
//                           {"name": "Opening", "length": 0.5, "curves": [
//                              {"path": "Panel", "property": "opacity", "curve": [[0, 0], [0.5, 1]]}]}],
//                "transitions": [{"from": "Closed", "to": "Opening", "trigger": "Open"}]}]}
// A transition without "from" leaves any state; "exitTime" is a fraction of
// the state's length. The default state is the first unless named.
class AnimatorController : public Asset {
public:
    static const TypeDescription& Describe();
    // Identifier hashes of state and trigger names: FNV-1a, 32-bit, over the
    // name's bytes (offset basis 2166136261, prime 16777619), read as a
    // signed 32-bit integer: "" hashes to -2128831035 (0x811C9DC5) and "a"
    // to -468965076 (0xE40C292C).
    static std::int32_t StringToHash(std::string_view name);

    std::vector<AnimatorLayer>& Layers() { return layers_; }
    const std::vector<AnimatorLayer>& Layers() const { return layers_; }
    AnimatorLayer& AddLayer(std::string name);

    const std::vector<std::string>& Triggers() const { return triggers_; }
    void AddTrigger(std::string name) { triggers_.push_back(std::move(name)); }
    bool HasTrigger(std::int32_t hash) const;

    // Throws HostError naming the asset and the fault: two states of a layer
    // with one hash, a negative or non-finite length, a default state or a
    // transition naming a state the layer lacks, or an undeclared trigger.
    void Validate() const;

    // After loading: Validate().
    void OnLoaded() override { Validate(); }

private:
    std::vector<AnimatorLayer> layers_;
    std::vector<std::string> triggers_;
};

}  // namespace host
