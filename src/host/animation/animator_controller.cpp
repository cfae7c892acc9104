#include "host/animation/animator_controller.h"

#include <array>
#include <bit>
#include <cmath>

#include <fmt/format.h>

#include "host/core/errors.h"

namespace host {

namespace {
constexpr std::array<std::pair<AnimatedProperty, std::string_view>, 14> kPropertyNames{{
    {AnimatedProperty::LocalPositionX, "localPosition.x"},
    {AnimatedProperty::LocalPositionY, "localPosition.y"},
    {AnimatedProperty::LocalPositionZ, "localPosition.z"},
    {AnimatedProperty::LocalScaleX, "localScale.x"},
    {AnimatedProperty::LocalScaleY, "localScale.y"},
    {AnimatedProperty::LocalScaleZ, "localScale.z"},
    {AnimatedProperty::LocalRotationX, "localRotation.x"},
    {AnimatedProperty::LocalRotationY, "localRotation.y"},
    {AnimatedProperty::LocalRotationZ, "localRotation.z"},
    {AnimatedProperty::Opacity, "opacity"},
    {AnimatedProperty::ColorR, "color.r"},
    {AnimatedProperty::ColorG, "color.g"},
    {AnimatedProperty::ColorB, "color.b"},
    {AnimatedProperty::ColorA, "color.a"},
}};
}  // namespace

std::string_view AnimatedPropertyName(AnimatedProperty property) {
    for (const auto& [p, name] : kPropertyNames)
        if (p == property) return name;
    return "?";
}

std::optional<AnimatedProperty> ParseAnimatedProperty(std::string_view name) {
    for (const auto& [p, n] : kPropertyNames)
        if (n == name) return p;
    return std::nullopt;
}

AnimatorState& AnimatorLayer::AddState(std::string name, float length, bool loop) {
    AnimatorState state;
    state.hash = AnimatorController::StringToHash(name);
    state.name = std::move(name);
    state.length = length;
    state.loop = loop;
    if (states.empty()) defaultState = state.hash;
    states.push_back(std::move(state));
    return states.back();
}

int AnimatorLayer::StateIndex(std::int32_t hash) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].hash == hash) return static_cast<int>(i);
    return -1;
}

const AnimatorState* AnimatorLayer::FindState(std::int32_t hash) const {
    const int index = StateIndex(hash);
    return index < 0 ? nullptr : &states[static_cast<std::size_t>(index)];
}

std::int32_t AnimatorController::StringToHash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return std::bit_cast<std::int32_t>(hash);
}

AnimatorLayer& AnimatorController::AddLayer(std::string name) {
    layers_.push_back(AnimatorLayer{});
    layers_.back().name = std::move(name);
    return layers_.back();
}

bool AnimatorController::HasTrigger(std::int32_t hash) const {
    for (const std::string& t : triggers_)
        if (StringToHash(t) == hash) return true;
    return false;
}

void AnimatorController::Validate() const {
    auto fail = [&](const std::string& what) {
        throw HostError(fmt::format("AnimatorController '{}': {}", AssetPath().empty() ? Name() : AssetPath(), what));
    };
    for (const AnimatorLayer& layer : layers_) {
        for (std::size_t i = 0; i < layer.states.size(); ++i) {
            const AnimatorState& s = layer.states[i];
            if (!std::isfinite(s.length) || s.length < 0.0f)
                fail(fmt::format("state '{}' of layer '{}' has length {}", s.name, layer.name, s.length));
            if (layer.StateIndex(s.hash) != static_cast<int>(i))
                fail(fmt::format("layer '{}' has two states with the hash of '{}'", layer.name, s.name));
        }
        if (!layer.states.empty() && !layer.FindState(layer.defaultState))
            fail(fmt::format("the default state {} of layer '{}' is not one of its states", layer.defaultState,
                             layer.name));
        for (const AnimatorTransition& t : layer.transitions) {
            if (t.from && !layer.FindState(*t.from))
                fail(fmt::format("a transition of layer '{}' starts at unknown state {}", layer.name, *t.from));
            if (!layer.FindState(t.to))
                fail(fmt::format("a transition of layer '{}' leads to unknown state {}", layer.name, t.to));
            if (t.trigger && !HasTrigger(*t.trigger))
                fail(fmt::format("a transition of layer '{}' waits for undeclared trigger {}", layer.name, *t.trigger));
        }
    }
}

}  // namespace host
