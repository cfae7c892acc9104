/*
 * Builds, checks and reads the state machines that animators play. Names are the authored form,
 * while lookups at run time use 32-bit hashes of them, so the same hash function serves code that
 * adds states, the decoding of assets and the search for states and triggers. A layer's codec
 * turns the names of states into hashes as it reads them. Trigger names can only be checked
 * against the controller's own list, which happens when the whole controller is validated after
 * loading.
 */
#include "host/animation/animator_controller.h"

#include <cmath>

#include <fmt/format.h>

#include "host/assets/describe.h"
#include "host/core/errors.h"
#include "host/std_compat.h"

namespace host {

// The parameter has no name because only its type matters: it picks this overload among those for
// other enums. The table is built on the first call and shared afterwards. A property left out of
// it could not be read from an asset and would print as "?".
const EnumTable<AnimatedProperty>& DescribeEnum(AnimatedProperty) {
    static const EnumTable<AnimatedProperty> table{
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
    };
    return table;
}

std::string_view AnimatedPropertyName(AnimatedProperty property) {
    const std::string_view name = DescribeEnum(property).NameOf(property);
    return name.empty() ? "?" : name;
}

std::optional<AnimatedProperty> ParseAnimatedProperty(std::string_view name) {
    return DescribeEnum(AnimatedProperty{}).FromName(name);
}

// The hash is taken before the name is moved from, and the emptiness test comes before the push,
// so only the first state becomes the default. The returned reference points into the states
// vector: adding another state may reallocate it and leave the reference dangling. Duplicate names
// are accepted here and reported by Validate.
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

// A linear search that returns the first match. Validate and the layer's codec rely on this to
// find duplicates: a state whose hash leads to an index other than its own has an earlier twin.
int AnimatorLayer::StateIndex(std::int32_t hash) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].hash == hash) return static_cast<int>(i);
    return -1;
}

// The pointer is into the states vector, so it holds only until states are added or removed.
const AnimatorState* AnimatorLayer::FindState(std::int32_t hash) const {
    const int index = StateIndex(hash);
    return index < 0 ? nullptr : &states[static_cast<std::size_t>(index)];
}

std::int32_t AnimatorController::StringToHash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        // The cast keeps a byte above 127 from being sign-extended where char is signed, which
        // would flip the upper 24 bits of the hash too. For "a", 0x811C9DC5 xor 0x61 gives
        // 0x811C9DA4, and the multiplication then gives 0xE40C292C.
        hash ^= static_cast<std::uint8_t>(c);
        // Unsigned on purpose: the product wraps modulo 2^32, whereas overflow of a signed integer
        // would be undefined.
        hash *= 16777619u;
    }
    // Keeps the bits and changes only how they are read, so hashes with the top bit set come out
    // negative.
    return host::compat::BitCast<std::int32_t>(hash);
}

// The reference is into the layers vector and may dangle once another layer is added.
AnimatorLayer& AnimatorController::AddLayer(std::string name) {
    layers_.push_back(AnimatorLayer{});
    layers_.back().name = std::move(name);
    return layers_.back();
}

// Triggers are stored as names, so each call hashes them again until one matches.
bool AnimatorController::HasTrigger(std::int32_t hash) const {
    for (const std::string& t : triggers_)
        if (StringToHash(t) == hash) return true;
    return false;
}

// Stops at the first fault, since fail throws. A layer without states passes as long as it has no
// transitions, because there is no state for a transition to lead to.
void AnimatorController::Validate() const {
    auto fail = [&](const std::string& what) {
        throw HostError(fmt::format("AnimatorController '{}': {}", AssetPath().empty() ? Name() : AssetPath(), what));
    };
    for (const AnimatorLayer& layer : layers_) {
        for (std::size_t i = 0; i < layer.states.size(); ++i) {
            const AnimatorState& s = layer.states[i];
            // Both tests are needed: NaN is not less than 0, so the comparison alone would let it
            // through. A length of exactly 0 is allowed.
            if (!std::isfinite(s.length) || s.length < 0.0f)
                fail(fmt::format("state '{}' of layer '{}' has length {}", s.name, layer.name, s.length));
            // With states A, B, A, the check at i = 2 gets index 0 back and fails. Two different
            // names whose hashes collide are caught the same way.
            if (layer.StateIndex(s.hash) != static_cast<int>(i))
                fail(fmt::format("layer '{}' has two states with the hash of '{}'", layer.name, s.name));
        }
        // An empty layer has no state its default could name, so the default is checked only when
        // there are states.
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

// --- authored form ---------------------------------------------------------------
//
// Codecs for these two types live here, where the controller's description
// uses them: nothing else reads curves or layers from assets.

template <>
struct Codec<AnimationCurve> {
    // This specialization has to come before the first code that would instantiate the codec for
    // AnimationCurve, which the description of AnimationBinding further down does.
    static std::string TypeName() { return "AnimationCurve"; }
    static void Decode(const JsonValue& value, AnimationCurve& out, DecodeContext& context) {
        if (!value.IsArray()) context.WrongType(value, "a list of keys, [time, value] or {\"time\": ..., \"value\": ...}");
        std::vector<Keyframe> keys;
        keys.reserve(value.Size());
        // The form is chosen key by key, so one list may mix pairs and objects. The pair [0.5, 1]
        // becomes time 0.5 and value 1.
        for (std::size_t i = 0; i < value.Size(); ++i) {
            DecodeContext::Index index(context, i);
            Keyframe key;
            if (value[i].IsArray()) {
                Vec2 pair(0.0f);
                Codec<Vec2>::Decode(value[i], pair, context);
                key = {pair.x, pair.y};
            } else {
                Codec<Keyframe>::Decode(value[i], key, context);
            }
            keys.push_back(key);
        }
        out = AnimationCurve(std::move(keys));
    }
    static std::string Dump(const AnimationCurve& curve) {
        std::string out = "[";
        for (const Keyframe& key : curve.Keys())
            out += (out.size() > 1 ? ", [" : "[") + Codec<float>::Dump(key.time) + ", " + Codec<float>::Dump(key.value) + "]";
        return out + "]";
    }
};

namespace {
// A transition as authored: by state and trigger names.
struct AuthoredTransition {
    // Holds the names as strings until the layer's states are known and can be searched. The
    // optional fields tell an absent condition from a given one, while a missing "to" stays empty
    // and is refused by the layer's codec.
    static const TypeDescription& Describe() {
        static const TypeDescription type = DescribeType<AuthoredTransition>("AnimatorTransition")
                                                .Field("from", &AuthoredTransition::from)
                                                .Field("to", &AuthoredTransition::to)
                                                .Field("trigger", &AuthoredTransition::trigger)
                                                .Field("exitTime", &AuthoredTransition::exitTime)
                                                .Build();
        return type;
    }
    std::optional<std::string> from;
    std::string to;
    std::optional<std::string> trigger;
    std::optional<float> exitTime;
};

constexpr std::string_view kLayerFields = "name, states, defaultState, transitions";

std::string StateNames(const AnimatorLayer& layer) {
    std::string out;
    for (const AnimatorState& state : layer.states) out += (out.empty() ? "" : ", ") + state.name;
    return out.empty() ? "none" : out;
}

// The hash of a state of the layer named `name`; fails at the context's field.
std::int32_t StateHash(const AnimatorLayer& layer, const std::string& name, DecodeContext& context) {
    const std::int32_t hash = AnimatorController::StringToHash(name);
    if (layer.StateIndex(hash) < 0)
        context.Fail(fmt::format("'{}' is not a state of layer '{}' (its states: {})", name, layer.name, StateNames(layer)));
    return hash;
}

// Falls back to the bare number when no state has the hash, so a layer that would not pass
// validation can still be dumped. An empty layer with default 0 shows 0.
std::string StateName(const AnimatorLayer& layer, std::int32_t hash) {
    const AnimatorState* state = layer.FindState(hash);
    return state ? JsonQuote(state->name) : std::to_string(hash);
}
}  // namespace

// A layer is authored with state names where it keeps hashes: its states'
// hashes follow from their names, and "defaultState" and the transitions
// name states of the layer (checked here, at the field that names them).
template <>
struct Codec<AnimatorLayer> {
    static std::string TypeName() { return "AnimatorLayer"; }
    static void Decode(const JsonValue& value, AnimatorLayer& out, DecodeContext& context) {
        if (!value.IsObject()) context.WrongType(value, fmt::format("an object with the fields of AnimatorLayer ({})", kLayerFields));
        // Unknown fields are looked for first, so that a misspelt one is reported instead of
        // ignored. A new field has to be added to this test, to kLayerFields for the messages, and
        // to the reading below.
        value.ForEachMember([&](const std::string& name, JsonValue) {
            if (name == "name" || name == "states" || name == "defaultState" || name == "transitions") return;
            DecodeContext::Segment segment(context, name);
            context.Fail(fmt::format("AnimatorLayer has no field '{}' (its fields: {})", name, kLayerFields));
        });
        AnimatorLayer layer;
        if (const auto name = value.Find("name")) {
            DecodeContext::Segment segment(context, "name");
            Codec<std::string>::Decode(*name, layer.name, context);
        }
        // States are read before the default and the transitions, whatever their order in the
        // asset, because both are looked up among them.
        if (const auto states = value.Find("states")) {
            DecodeContext::Segment segment(context, "states");
            Codec<std::vector<AnimatorState>>::Decode(*states, layer.states, context);
            for (std::size_t i = 0; i < layer.states.size(); ++i) {
                AnimatorState& state = layer.states[i];
                // The description of a state does not read a hash, so it is filled in here. Later
                // states still hold 0 at this point, which does no harm: the search returns the
                // first match and gets no further than index i.
                state.hash = AnimatorController::StringToHash(state.name);
                if (layer.StateIndex(state.hash) != static_cast<int>(i)) {
                    DecodeContext::Index index(context, i);
                    DecodeContext::Segment field(context, "name");
                    context.Fail(fmt::format("layer '{}' has two states with the hash of '{}'", layer.name, state.name));
                }
            }
        }
        // Set first, so that an authored "defaultState" replaces it and an absent one leaves the
        // first state.
        if (!layer.states.empty()) layer.defaultState = layer.states.front().hash;
        if (const auto defaultState = value.Find("defaultState")) {
            DecodeContext::Segment segment(context, "defaultState");
            std::string name;
            Codec<std::string>::Decode(*defaultState, name, context);
            layer.defaultState = StateHash(layer, name, context);
        }
        if (const auto transitions = value.Find("transitions")) {
            DecodeContext::Segment segment(context, "transitions");
            std::vector<AuthoredTransition> authored;
            Codec<std::vector<AuthoredTransition>>::Decode(*transitions, authored, context);
            for (std::size_t i = 0; i < authored.size(); ++i) {
                const AuthoredTransition& a = authored[i];
                DecodeContext::Index index(context, i);
                AnimatorTransition t;
                if (a.from) {
                    DecodeContext::Segment field(context, "from");
                    t.from = StateHash(layer, *a.from, context);
                }
                {
                    DecodeContext::Segment field(context, "to");
                    if (a.to.empty()) context.Fail("a transition needs the state it leads to");
                    t.to = StateHash(layer, a.to, context);
                }
                // Hashed without a check, as the layer cannot see which triggers the controller
                // declares. Validate refuses undeclared ones.
                if (a.trigger) t.trigger = AnimatorController::StringToHash(*a.trigger);
                t.exitTime = a.exitTime;
                layer.transitions.push_back(t);
            }
        }
        // The result is handed over only after every field has been read.
        out = std::move(layer);
    }
    // Triggers show as their hashes (a layer does not know their names).
    static std::string Dump(const AnimatorLayer& layer) {
        std::string transitions = "[";
        for (const AnimatorTransition& t : layer.transitions) {
            // Doubled braces are fmt's escape for literal ones. Conditions that are absent show as
            // null, as does the "from" of a transition that leaves any state.
            transitions += fmt::format("{}{{\"from\": {}, \"to\": {}, \"trigger\": {}, \"exitTime\": {}}}",
                                       transitions.size() > 1 ? ", " : "", t.from ? StateName(layer, *t.from) : "null",
                                       StateName(layer, t.to), t.trigger ? std::to_string(*t.trigger) : "null",
                                       t.exitTime ? Codec<float>::Dump(*t.exitTime) : "null");
        }
        transitions += "]";
        return fmt::format("{{\"name\": {}, \"states\": {}, \"defaultState\": {}, \"transitions\": {}}}",
                           JsonQuote(layer.name), Codec<std::vector<AnimatorState>>::Dump(layer.states),
                           StateName(layer, layer.defaultState), transitions);
    }
};

const TypeDescription& Keyframe::Describe() {
    static const TypeDescription type =
        DescribeType<Keyframe>("Keyframe").Field("time", &Keyframe::time).Field("value", &Keyframe::value).Build();
    return type;
}

const TypeDescription& AnimationBinding::Describe() {
    static const TypeDescription type = DescribeType<AnimationBinding>("AnimationBinding")
                                            .Field("path", &AnimationBinding::path)
                                            .Field("property", &AnimationBinding::property)
                                            .Field("curve", &AnimationBinding::curve)
                                            .Build();
    return type;
}

// A state decoded through this description alone keeps hash 0 until the layer's codec computes it.
const TypeDescription& AnimatorState::Describe() {
    static const TypeDescription type = DescribeType<AnimatorState>("AnimatorState")
                                            .Field("name", &AnimatorState::name)
                                            .Field("length", &AnimatorState::length)
                                            .Field("loop", &AnimatorState::loop)
                                            .Field("curves", &AnimatorState::curves)
                                            .Build();
    return type;
}

// Triggers stay names here, and the layers go through the codec above, which resolves their state
// names.
const TypeDescription& AnimatorController::Describe() {
    static const TypeDescription type = DescribeType<AnimatorController>("AnimatorController")
                                            .Field("layers", &AnimatorController::layers_)
                                            .Field("triggers", &AnimatorController::triggers_)
                                            .Build();
    return type;
}

}  // namespace host
