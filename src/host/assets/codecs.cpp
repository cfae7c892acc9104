/*
 * Converts JSON values to typed fields and typed values to text, and ties authored listeners to
 * operations on their targets. Each Decode tests the shape and range of its value before storing
 * it, and relies on the context's failure calls not returning. Structs are decoded through their
 * type description, one member at a time. A listener is resolved once by BindListener into a
 * target, an operation and a source for its arguments, and BoundListener::Call later uses that
 * result without looking at JSON again.
 */
#include "host/assets/codecs.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

#include <fmt/format.h>

#include "host/assets/asset_paths.h"
#include "host/assets/describe.h"
#include "host/host.h"

namespace host {

// --- scalars ------------------------------------------------------------------

std::string Codec<bool>::TypeName() { return "bool"; }
void Codec<bool>::Decode(const JsonValue& value, bool& out, DecodeContext& context) {
    if (!value.IsBool()) context.WrongType(value, "true or false");
    out = value.GetBool();
}
std::string Codec<bool>::Dump(const bool& value) { return value ? "true" : "false"; }

std::string Codec<std::int32_t>::TypeName() { return "int32"; }
void Codec<std::int32_t>::Decode(const JsonValue& value, std::int32_t& out, DecodeContext& context) {
    const auto number = value.GetInteger();
    // The range is tested before the cast, so 2147483648 is refused and does not wrap to a
    // negative number.
    if (!number || *number < INT32_MIN || *number > INT32_MAX)
        context.WrongType(value, "a whole number from -2147483648 to 2147483647");
    out = static_cast<std::int32_t>(*number);
}
std::string Codec<std::int32_t>::Dump(const std::int32_t& value) { return std::to_string(value); }

std::string Codec<std::uint32_t>::TypeName() { return "uint32"; }
void Codec<std::uint32_t>::Decode(const JsonValue& value, std::uint32_t& out, DecodeContext& context) {
    const auto number = value.GetInteger();
    // Without the upper test 4294967296 would wrap to 0 in the cast.
    if (!number || *number < 0 || *number > UINT32_MAX)
        context.WrongType(value, "a whole number from 0 to 4294967295");
    out = static_cast<std::uint32_t>(*number);
}
std::string Codec<std::uint32_t>::Dump(const std::uint32_t& value) { return std::to_string(value); }

namespace {
float ReadFloat(const JsonValue& value, DecodeContext& context, std::string_view expected) {
    if (!value.IsNumber()) context.WrongType(value, expected);
    const double number = value.GetNumber();
    // Written as a negated "<=" so that NaN, which compares false with everything, is refused as
    // well. A value such as 1e39 fits a double but not a float, whose largest value is about
    // 3.4e38.
    if (!(std::abs(number) <= FLT_MAX)) context.WrongType(value, "a number within the range of a float");
    return static_cast<float>(number);
}

std::string FloatText(float value) { return fmt::format("{}", value); }

template <int N>
glm::vec<N, float> ReadVector(const JsonValue& value, DecodeContext& context, std::string_view expected) {
    // The length must match exactly: missing components are not filled in and extra ones are not
    // ignored.
    if (!value.IsArray() || value.Size() != N) context.WrongType(value, expected);
    glm::vec<N, float> out;
    for (int i = 0; i < N; ++i) {
        // Lives for one pass of the loop, so a bad component is reported under its own index.
        DecodeContext::Index index(context, static_cast<std::size_t>(i));
        out[i] = ReadFloat(value[static_cast<std::size_t>(i)], context, "a number");
    }
    return out;
}

template <int N>
std::string VectorText(const glm::vec<N, float>& value) {
    std::string out = "[";
    for (int i = 0; i < N; ++i) out += (i ? ", " : "") + FloatText(value[i]);
    return out + "]";
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string Codec<float>::TypeName() { return "float"; }
void Codec<float>::Decode(const JsonValue& value, float& out, DecodeContext& context) {
    out = ReadFloat(value, context, "a number");
}
std::string Codec<float>::Dump(const float& value) { return FloatText(value); }

std::string Codec<std::string>::TypeName() { return "string"; }
void Codec<std::string>::Decode(const JsonValue& value, std::string& out, DecodeContext& context) {
    if (!value.IsString()) context.WrongType(value, "a string");
    out = value.GetString();
}
std::string Codec<std::string>::Dump(const std::string& value) { return JsonQuote(value); }

std::string Codec<Vec2>::TypeName() { return "Vec2"; }
void Codec<Vec2>::Decode(const JsonValue& value, Vec2& out, DecodeContext& context) {
    out = ReadVector<2>(value, context, "[x, y]");
}
std::string Codec<Vec2>::Dump(const Vec2& value) { return VectorText(value); }

std::string Codec<Vec3>::TypeName() { return "Vec3"; }
void Codec<Vec3>::Decode(const JsonValue& value, Vec3& out, DecodeContext& context) {
    out = ReadVector<3>(value, context, "[x, y, z]");
}
std::string Codec<Vec3>::Dump(const Vec3& value) { return VectorText(value); }

std::string Codec<Vec4>::TypeName() { return "Vec4"; }
void Codec<Vec4>::Decode(const JsonValue& value, Vec4& out, DecodeContext& context) {
    constexpr std::string_view expected = "[x, y, z, w] (for colours [r, g, b, a] or \"#rrggbb[aa]\")";
    if (value.IsString()) {
        const std::string& text = value.GetString();
        // Lengths 7 and 9 are "#" plus three or four pairs of digits. The loop below runs for
        // these lengths alone, which keeps its read of text[i + 1] inside the string.
        const bool shaped = (text.size() == 7 || text.size() == 9) && text[0] == '#';
        // Starting from ones leaves alpha at 1, fully opaque, when the text has six digits.
        Vec4 colour(1.0f);
        for (std::size_t i = 1; shaped && i < text.size(); i += 2) {
            const int high = HexDigit(text[i]);
            const int low = HexDigit(text[i + 1]);
            if (high < 0 || low < 0) context.WrongType(value, expected);
            // i takes the values 1, 3, 5 and 7, so i / 2 gives components 0 to 3. In "#ff8000" the
            // pair "80" at i = 3 is 8 * 16 + 0 = 128, which makes green 128 / 255, about 0.502.
            colour[static_cast<int>(i / 2)] = static_cast<float>(high * 16 + low) / 255.0f;
        }
        if (!shaped) context.WrongType(value, expected);
        out = colour;
        return;
    }
    out = ReadVector<4>(value, context, expected);
}
std::string Codec<Vec4>::Dump(const Vec4& value) { return VectorText(value); }

std::string Codec<Quat>::TypeName() { return "rotation"; }
void Codec<Quat>::Decode(const JsonValue& value, Quat& out, DecodeContext& context) {
    constexpr std::string_view expected = "Euler angles in degrees [x, y, z] or a quaternion [x, y, z, w]";
    // The number of elements chooses the form: three are Euler angles, four a quaternion.
    if (value.IsArray() && value.Size() == 3) {
        out = EulerDegrees(ReadVector<3>(value, context, expected));
        return;
    }
    if (!value.IsArray() || value.Size() != 4) context.WrongType(value, expected);
    const Vec4 q = ReadVector<4>(value, context, expected);
    // Normalising divides by the length, so a quaternion close to zero has no usable direction and
    // has to be refused first.
    if (glm::length(q) < 1e-6f) context.Fail("a rotation quaternion cannot be zero");
    // The constructor takes w first, while the authored array has it last.
    out = glm::normalize(Quat(q.w, q.x, q.y, q.z));
}
// Writes Euler angles whichever form was authored, so a rotation given as a quaternion comes out
// as three degrees.
std::string Codec<Quat>::Dump(const Quat& value) { return VectorText(ToEulerDegrees(value)); }

// --- scene references ---------------------------------------------------------

std::string Codec<SceneReference>::TypeName() { return "scene path"; }
// Checks the form of the path but not whether the scene exists. The path is stored without
// ".json", the same form the build list uses, so "Scenes/Game" and "Scenes/Game.json" store the
// same text. Null clears the reference.
void Codec<SceneReference>::Decode(const JsonValue& value, SceneReference& out, DecodeContext& context) {
    if (value.IsNull()) {
        out.path.clear();
        return;
    }
    if (!value.IsString()) context.WrongType(value, "the path of a scene asset or null");
    std::string problem;
    const std::string normalised = NormalizeAssetPath(value.GetString(), problem);
    if (normalised.empty()) context.Fail(problem);
    out.path = normalised.substr(0, normalised.size() - std::string_view(".json").size());
}
std::string Codec<SceneReference>::Dump(const SceneReference& value) {
    return value.path.empty() ? "null" : JsonQuote(value.path);
}

// --- references -----------------------------------------------------------------

namespace detail {

namespace {
// Walks up the parents and puts each name in front, giving text such as "Root/Arm/Hand".
std::string ObjectPathOf(const SceneObject& object) {
    std::string path = object.Name();
    for (const SceneObject* parent = object.Parent(); parent; parent = parent->Parent())
        path = parent->Name() + "/" + path;
    return path;
}
}  // namespace

// Assets are named by path, or by name when they have none; objects and components by their place
// in the hierarchy. Anything else falls back to its plain name.
std::string DescribeTarget(const Object* object) {
    if (!object) return "null";
    if (auto* asset = dynamic_cast<const Asset*>(object))
        return asset->AssetPath().empty() ? asset->Name() : asset->AssetPath();
    if (auto* sceneObject = dynamic_cast<const SceneObject*>(object)) return ObjectPathOf(*sceneObject);
    if (auto* component = dynamic_cast<const Component*>(object))
        return component->GetHost().Types().KindOf(*component) + " on " + ObjectPathOf(component->GetSceneObject());
    return object->Name();
}

// Visits the members that are present, so a field left out keeps the value that self already
// holds. An unknown member fails, and unlike at the top of a configuration asset, "kind" gets no
// exception here.
void DecodeStruct(const JsonValue& value, void* self, const TypeDescription& type, DecodeContext& context) {
    if (!value.IsObject()) context.WrongType(value, "an object with the fields of " + type.Kind());
    value.ForEachMember([&](const std::string& name, JsonValue member) {
        DecodeContext::Segment segment(context, name);
        const FieldDescription* field = type.FindField(name);
        if (!field) context.Fail(fmt::format("{} has no field '{}' (its fields: {})", type.Kind(), name, type.FieldNames()));
        field->decode(member, self, context);
    });
}

// --- authored listeners ----------------------------------------------------------

namespace {
// SceneObject's own operations, for listeners aimed at an object.
const TypeDescription& SceneObjectOperations() {
    // Built on first use and kept until the program ends, so the pointers to it and its operations
    // that bound listeners store stay valid.
    static const TypeDescription type =
        DescribeType<SceneObject>("SceneObject").Operation("SetActive", &SceneObject::SetActive).Build();
    return type;
}

struct Candidate {
    const TypeDescription* type;
    Object* live;  // while instantiating
};

std::string TypeList(std::span<const std::string> names) {
    std::string out;
    for (const auto& name : names) out += (out.empty() ? "" : ", ") + name;
    return "(" + out + ")";
}
}  // namespace

// Does nothing when the target is null or no operation was bound, so a listener without a live
// target is skipped quietly. The event's arguments are passed on in one case alone; the others
// ignore them.
void BoundListener::Call(std::span<void* const> eventArguments) const {
    Object* object = target.Get();
    if (!object || !operation) return;
    void* self = type->Self(*object);
    switch (arguments) {
        case Arguments::None: operation->invoke(self, {}); break;
        case Arguments::FromEvent: operation->invoke(self, eventArguments); break;
        case Arguments::Constant: {
            // The constant was decoded at binding and is used again on each call. The span points
            // at this local pointer, so it is valid just for the duration of invoke.
            void* const argument = constant.get();
            operation->invoke(self, std::span<void* const>(&argument, 1));
            break;
        }
    }
}

// Works in four steps: check the listener's shape, gather the types the target offers, take the
// first one with a matching operation, then decide where its arguments come from. While
// validating, a "#id" target gives types without live objects, so the result has the operation but
// a null target.
BoundListener BindListener(const JsonValue& listener, DecodeContext& context,
                           std::span<const std::type_index> eventTypes, std::span<const std::string> eventTypeNames) {
    if (!listener.IsObject())
        context.WrongType(listener, "a listener {\"target\": \"#id\" or an asset path, \"operation\": name}");
    listener.ForEachMember([&](const std::string& key, JsonValue) {
        if (key != "target" && key != "operation" && key != "argument") {
            DecodeContext::Segment segment(context, key);
            context.Fail("unknown listener property; a listener has target, operation and an optional argument");
        }
    });
    auto targetValue = listener.Find("target");
    auto operationValue = listener.Find("operation");
    if (!targetValue || !targetValue->IsString()) {
        DecodeContext::Segment segment(context, "target");
        context.Fail("a listener needs a target: \"#id\" of this file or an asset path");
    }
    if (!operationValue || !operationValue->IsString()) {
        DecodeContext::Segment segment(context, "operation");
        context.Fail("a listener needs the name of an operation of its target");
    }
    const std::string& targetText = targetValue->GetString();
    std::string operationName = operationValue->GetString();
    std::string kindFilter;
    // Splits at the last dot: "Door.Open" looks for Open on candidates of kind Door or derived
    // from it. Without a dot the filter stays empty and each described candidate is tried.
    if (auto dot = operationName.rfind('.'); dot != std::string::npos) {
        kindFilter = operationName.substr(0, dot);
        operationName = operationName.substr(dot + 1);
    }

    std::vector<Candidate> candidates;
    const TypeRegistry& registry = context.Types();
    {
        DecodeContext::Segment segment(context, "target");
        if (targetText.starts_with('#')) {
            LocalTarget local = context.FindLocal(std::string_view(targetText).substr(1));
            if (context.Validating()) {
                if (local.NamesObject()) {
                    for (const TypeDescription* type : local.objectComponentTypes) candidates.push_back({type, nullptr});
                    // Added after the components, here and in the live case below, so a component
                    // with its own SetActive is found before the object's. Both cases must keep
                    // the same order, or validation could approve a different operation from the
                    // one bound later.
                    candidates.push_back({&SceneObjectOperations(), nullptr});
                } else {
                    candidates.push_back({local.componentType, nullptr});
                }
            } else if (local.component) {
                candidates.push_back({registry.DescriptionOf(*local.component), local.component});
            } else {
                for (std::size_t i = 0; i < local.object->ComponentCount(); ++i) {
                    Component& component = local.object->ComponentAt(i);
                    candidates.push_back({registry.DescriptionOf(component), &component});
                }
                candidates.push_back({&SceneObjectOperations(), local.object});
            }
        } else {
            // An asset target is loaded in both modes, so here the candidate has a live object
            // even while validating.
            Asset& asset = context.LoadAsset(targetText);
            candidates.push_back({registry.DescriptionOf(asset), &asset});
        }
    }

    BoundListener bound;
    for (const Candidate& candidate : candidates) {
        // A candidate whose type has no description is passed over without an error.
        if (!candidate.type || (!kindFilter.empty() && !candidate.type->IsOrDerivesFrom(kindFilter))) continue;
        if (const OperationDescription* operation = candidate.type->FindOperation(operationName)) {
            bound.type = candidate.type;
            bound.operation = operation;
            bound.target = Ref<Object>(candidate.live);
            break;
        }
    }
    // Stays in scope to the end of the function, so the argument mismatches below are reported
    // under "operation" too.
    DecodeContext::Segment segment(context, "operation");
    if (!bound.operation)
        context.Fail(fmt::format("'{}' has no operation '{}'", targetText, operationValue->GetString()));

    const OperationDescription& operation = *bound.operation;
    auto argument = listener.Find("argument");
    // Types must match exactly and in number, with no conversion: an operation that takes int32
    // does not fit an event that passes uint32.
    const bool fromEvent = std::equal(operation.parameters.begin(), operation.parameters.end(), eventTypes.begin(),
                                      eventTypes.end());
    // An authored argument takes precedence over the event's own, even when those would fit. It
    // needs an operation with exactly one parameter that can be read from JSON.
    if (argument) {
        if (operation.parameters.size() != 1 || !operation.readArgument)
            context.Fail(fmt::format("{} cannot take an authored argument", operation.Signature()));
        DecodeContext::Segment argumentSegment(context, "argument");
        bound.constant = operation.readArgument(*argument, context);
        bound.arguments = BoundListener::Arguments::Constant;
    } else if (operation.parameters.empty()) {
        // An operation without parameters fits any event; whatever the event passes is dropped.
        bound.arguments = BoundListener::Arguments::None;
    } else if (fromEvent) {
        bound.arguments = BoundListener::Arguments::FromEvent;
    } else {
        context.Fail(fmt::format("{} does not fit an event that passes {}; give it an \"argument\" or use another "
                                 "operation",
                                 operation.Signature(), TypeList(eventTypeNames)));
    }
    return bound;
}

}  // namespace detail

}  // namespace host
