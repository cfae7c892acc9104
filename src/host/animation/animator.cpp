/*
 * Plays an AnimatorController's states on the object's hierarchy, one current state and elapsed
 * time per layer. Each update first matches the playback list to the controller, then advances
 * every layer and follows its transitions, and last samples the curves of the resulting states and
 * writes them to transforms, canvas groups and graphics. Triggers are shared by all layers and are
 * used up by the transition that takes them. Curve targets are looked up once and cached per layer
 * until the state or the hierarchy changes.
 */
#include "host/animation/animator.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "host/assets/describe.h"
#include "host/host.h"
#include "host/ui/canvas.h"
#include "host/ui/graphic.h"

namespace host {

void Animator::SetController(AnimatorController* controller) {
    controller_ = Ref<AnimatorController>(controller);
    // Forgetting the synced controller makes SyncLayers rebuild even when the same controller is
    // set again, so this call also restarts every layer.
    syncedWith_ = nullptr;
    triggers_.clear();
    SyncLayers();
}

// Puts every layer in its default state when the controller changed.
void Animator::SyncLayers() {
    const AnimatorController* controller = controller_.Get();
    if (controller == syncedWith_) return;
    syncedWith_ = controller;
    playback_.clear();
    poseTargets_.clear();
    if (!controller) return;
    // A default state the layer lacks gives a negative index; Update skips such a layer until Play
    // gives it a state.
    for (const AnimatorLayer& layer : controller->Layers()) playback_.push_back({layer.StateIndex(layer.defaultState), 0.0f});
}

const AnimatorLayer* Animator::Layer(int layer) const {
    const AnimatorController* controller = controller_.Get();
    if (!controller || layer < 0 || static_cast<std::size_t>(layer) >= controller->Layers().size()) return nullptr;
    return &controller->Layers()[static_cast<std::size_t>(layer)];
}

std::size_t Animator::LayerCount() const {
    const AnimatorController* controller = controller_.Get();
    return controller ? controller->Layers().size() : 0;
}

bool Animator::HasState(int layer, std::int32_t stateHash) const {
    const AnimatorLayer* l = Layer(layer);
    return l && l->FindState(stateHash);
}

// A negative layer means the first layer that has the state. Only the playback position changes
// here; the pose is written by the next Update.
void Animator::Play(std::int32_t stateHash, int layer, float normalizedTime) {
    SyncLayers();
    if (layer < 0) {
        for (std::size_t i = 0; i < LayerCount() && layer < 0; ++i)
            if (HasState(static_cast<int>(i), stateHash)) layer = static_cast<int>(i);
    }
    // If the search found nothing, `layer` is still negative, Layer returns null and the call ends
    // in the warning, with playback unchanged.
    const AnimatorLayer* l = Layer(layer);
    const int index = l ? l->StateIndex(stateHash) : -1;
    if (index < 0) {
        GetHost().Log().Warning(
            fmt::format("Animator on '{}': no state {} on layer {}", ObjectName(), stateHash, layer));
        return;
    }
    const AnimatorState& state = l->states[static_cast<std::size_t>(index)];
    // The start is a fraction of the state's length: 0.5 in a 2-second state starts at 1 s. Values
    // above 1 are kept, negative or non-finite ones start at 0.
    const float start = std::isfinite(normalizedTime) ? normalizedTime * state.length : 0.0f;
    playback_[static_cast<std::size_t>(layer)] = {index, std::max(0.0f, start)};
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    Play(StringToHash(stateName), layer, normalizedTime);
}

AnimatorStateInfo Animator::CurrentStateInfo(int layer) const {
    const AnimatorLayer* l = Layer(layer);
    // A const method cannot sync, so after a controller change it reports an empty info rather
    // than read the new states with the old indices.
    if (!l || controller_.Get() != syncedWith_ || static_cast<std::size_t>(layer) >= playback_.size()) return {};
    const LayerPlayback& p = playback_[static_cast<std::size_t>(layer)];
    if (p.state < 0) return {};
    const AnimatorState& s = l->states[static_cast<std::size_t>(p.state)];
    // The time is not wrapped, so the result passes 1: 5 s into a 2-second state gives 2.5. A
    // state without length counts as finished.
    const float normalized = s.length > 0.0f ? p.time / s.length : 1.0f;
    return {s.hash, s.length, normalized, s.loop};
}

void Animator::SetTrigger(std::int32_t triggerHash) {
    const AnimatorController* controller = controller_.Get();
    if (!controller || !controller->HasTrigger(triggerHash)) {
        GetHost().Log().Warning(fmt::format("Animator on '{}': no trigger {}", ObjectName(), triggerHash));
        return;
    }
    // Setting a trigger twice before it is used is the same as setting it once.
    if (!IsTriggerSet(triggerHash)) triggers_.push_back(triggerHash);
}

void Animator::ResetTrigger(std::int32_t triggerHash) { std::erase(triggers_, triggerHash); }

bool Animator::IsTriggerSet(std::int32_t triggerHash) const {
    return std::find(triggers_.begin(), triggers_.end(), triggerHash) != triggers_.end();
}

void Animator::OnUpdate() {
    const Time& time = GetHost().Time();
    Update(updateMode_ == AnimatorUpdateMode::UnscaledTime ? time.UnscaledDeltaTime() : time.DeltaTime());
}

void Animator::Update(float seconds) {
    SyncLayers();
    const AnimatorController* controller = controller_.Get();
    if (!controller) return;
    // Time never runs backwards: a negative or non-finite step advances nothing, but transitions
    // are still tested and the pose is still written.
    const float step = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    for (std::size_t i = 0; i < playback_.size(); ++i) {
        LayerPlayback& p = playback_[i];
        if (p.state < 0) continue;
        p.time += step;
        // Layers go in order, so when two wait for the same trigger, the earlier one uses it up
        // and the later one no longer sees it.
        TakeTransitions(controller->Layers()[i], p);
    }
    // Poses are written after all layers have moved, in layer order: where two layers drive the
    // same property, the later one's value stands.
    for (std::size_t i = 0; i < playback_.size(); ++i) {
        const LayerPlayback& p = playback_[i];
        if (p.state >= 0) ApplyPose(i, controller->Layers()[i].states[static_cast<std::size_t>(p.state)], p.time);
    }
}

// Needs a valid current state. On each hop the first transition in list order whose conditions all
// hold is taken, so the order of the list is its priority.
void Animator::TakeTransitions(const AnimatorLayer& layer, LayerPlayback& playback) {
    // A chain of transitions may complete in one advance; the bound stops
    // transitions without conditions from cycling for ever.
    for (std::size_t hop = 0; hop <= layer.states.size(); ++hop) {
        const AnimatorState& current = layer.states[static_cast<std::size_t>(playback.state)];
        const float normalized = current.length > 0.0f ? playback.time / current.length : 1.0f;
        const AnimatorTransition* taken = nullptr;
        for (const AnimatorTransition& t : layer.transitions) {
            if (t.from && *t.from != current.hash) continue;
            // "Any state" moves only elsewhere, unless a trigger asks for a restart.
            if (!t.from && t.to == current.hash && !t.trigger) continue;
            if (t.trigger && !IsTriggerSet(*t.trigger)) continue;
            // The exit time is a fraction of the state's length, and normalized time is not
            // wrapped, so 1.5 on a looping state waits until halfway through the second round.
            if (t.exitTime && normalized < *t.exitTime) continue;
            taken = &t;
            break;
        }
        if (!taken) return;
        const int next = layer.StateIndex(taken->to);
        // An unknown target leaves the layer where it is, and its trigger stays set because it is
        // reset only below.
        if (next < 0) return;
        if (taken->trigger) ResetTrigger(*taken->trigger);
        // What played past the exit point carries into the next state.
        const float carried = taken->exitTime ? std::max(0.0f, playback.time - *taken->exitTime * current.length) : 0.0f;
        // Leaving a 2-second state with exit time 0.75 at 1.8 s starts the next one at 0.3 s;
        // without an exit time it starts at 0.
        playback = {next, carried};
    }
}

namespace {
// Maps the elapsed time to a time on the curves: at 5 s a 2-second state samples 1 s when it loops
// and holds 2 s when it does not. The length test also keeps fmod from dividing by zero.
float StateTime(const AnimatorState& state, float time) {
    if (state.length <= 0.0f) return 0.0f;
    return state.loop ? std::fmod(time, state.length) : std::min(time, state.length);
}

// Tells which bindings need a component lookup in TargetsOf. Opacity is among them because it can
// fall back to a graphic's alpha.
bool IsColour(AnimatedProperty property) {
    switch (property) {
        case AnimatedProperty::Opacity:
        case AnimatedProperty::ColorA:
        case AnimatedProperty::ColorR:
        case AnimatedProperty::ColorG:
        case AnimatedProperty::ColorB: return true;
        default: return false;
    }
}
}  // namespace

// The target's transform must not be null. The casts below turn enumerators into axes and
// channels, so AnimatedProperty's order matters: positions count from 0, scales from 3, rotations
// from 6 and colour channels from 10.
void Animator::ApplyValue(const CurveTarget& target, AnimatedProperty property, float value) {
    Transform& t = *target.transform;
    auto setComponent = [](Vec3 v, int axis, float x) {
        v[axis] = x;
        return v;
    };
    switch (property) {
        case AnimatedProperty::LocalPositionX:
        case AnimatedProperty::LocalPositionY:
        case AnimatedProperty::LocalPositionZ:
            t.SetLocalPosition(setComponent(t.LocalPosition(), static_cast<int>(property), value));
            return;
        case AnimatedProperty::LocalScaleX:
        case AnimatedProperty::LocalScaleY:
        case AnimatedProperty::LocalScaleZ:
            t.SetLocalScale(setComponent(t.LocalScale(), static_cast<int>(property) - 3, value));
            return;
        case AnimatedProperty::LocalRotationX:
        case AnimatedProperty::LocalRotationY:
        case AnimatedProperty::LocalRotationZ:
            t.SetLocalEulerAngles(setComponent(t.LocalEulerAngles(), static_cast<int>(property) - 6, value));
            return;
        case AnimatedProperty::Opacity:
            // A canvas group takes the opacity when there is one; otherwise it goes to the alpha
            // of the object's own graphic.
            if (target.group) {
                target.group->SetAlpha(value);
                return;
            }
            [[fallthrough]];
        case AnimatedProperty::ColorA:
        case AnimatedProperty::ColorR:
        case AnimatedProperty::ColorG:
        case AnimatedProperty::ColorB:
            if (Graphic* graphic = target.graphic) {
                Color c = graphic->GetColor();
                const int channel = property == AnimatedProperty::Opacity ? 3 : static_cast<int>(property) - 10;
                c[channel] = value;
                graphic->SetColor(c);
            }
            return;
    }
}

// The returned list belongs to the cache and is good only until the next call, which may refill or
// move it.
const std::vector<Animator::CurveTarget>& Animator::TargetsOf(std::size_t layer, const AnimatorState& state) {
    if (poseTargets_.size() <= layer) poseTargets_.resize(layer + 1);
    PoseTargets& found = poseTargets_[layer];
    const std::uint64_t version = GetHost().HierarchyVersion();
    // States are compared by address, which is why SyncLayers empties this cache when the
    // controller changes.
    if (found.state == &state && found.version == version) return found.targets;
    found.state = &state;
    found.version = version;
    found.targets.clear();
    Transform& root = GetTransform();
    for (const AnimationBinding& binding : state.curves) {
        CurveTarget target;
        target.transform = binding.path.empty() ? &root : root.Find(binding.path);
        if (target.transform && IsColour(binding.property)) {
            const SceneObject& object = target.transform->Owner();
            if (binding.property == AnimatedProperty::Opacity) target.group = object.GetComponent<CanvasGroup>();
            target.graphic = object.GetComponent<Graphic>();
        }
        // A path that finds nothing is stored too, with a null transform, so that targets and
        // curves keep the same indices.
        found.targets.push_back(target);
    }
    return found.targets;
}

void Animator::ApplyPose(std::size_t layer, const AnimatorState& state, float time) {
    const float at = StateTime(state, time);
    const std::vector<CurveTarget>& targets = TargetsOf(layer, state);
    for (std::size_t i = 0; i < state.curves.size(); ++i) {
        const CurveTarget& target = targets[i];
        // A curve whose object is not found is skipped without a message; the state's other curves
        // still play.
        if (!target.transform) continue;
        const AnimationBinding& binding = state.curves[i];
        // Sets a transform or a colour: the hierarchy, and so the targets,
        // stay as they are.
        ApplyValue(target, binding.property, binding.curve.Evaluate(at));
    }
}

// The controller is a described field that can be filled without SetController, so Play and Update
// sync the layers themselves.
const TypeDescription& Animator::Describe() {
    static const TypeDescription type = DescribeType<Animator>("Animator")
                                            .Field("controller", &Animator::controller_)
                                            .Field("updateMode", &Animator::updateMode_)
                                            .Build();
    return type;
}

}  // namespace host
