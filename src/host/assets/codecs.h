#pragma once

// How authored JSON values become field values. A codec is a
// specialisation of host::Codec<T> with three static members:
//
//     static std::string TypeName();                                  // for messages
//     static void Decode(const JsonValue&, T& out, DecodeContext&);   // fails through the context
//     static std::string Dump(const T&);                              // compact JSON text
//
// and, optionally, `static constexpr bool kDecodesOnce = true;` when Decode
// gives the same value whether it checks or applies, independent of the
// instance: a template then decodes such values once, when it is read, and
// copies them into each instance (see DecodesOnce).
//
// Provided: bool, int32, uint32, float, string, Vec2, Vec3, Vec4 (also a
// colour "#rrggbb[aa]"), Quat (Euler degrees [x, y, z] or [x, y, z, w]),
// enumerations with value names (enum_table.h), std::optional, std::vector,
// std::map keyed by an enumeration or a string, Ref<T> to objects and
// components of the same file ("#id") or to assets (by path), plain structs
// with a `static const TypeDescription& Describe()`, and host events (a list
// of authored listeners). Specialise Codec for other types.

#include <memory>
#include <array>
#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "host/assets/asset.h"
#include "host/assets/decode_context.h"
#include "host/assets/enum_table.h"
#include "host/assets/host_enums.h"
#include "host/assets/json_value.h"
#include "host/assets/type_description.h"
#include "host/assets/type_registry.h"
#include "host/core/ref.h"
#include "host/core/type_name.h"
#include "host/math.h"
#include "host/scene/component.h"
#include "host/scene/scene_object.h"
#include "host/scene/transform.h"

namespace host {

template <class T>
struct Codec {};  // no codec: a field of this type does not compile

template <class T>
concept HasCodec = requires(const JsonValue& value, T& out, const T& in, DecodeContext& context) {
    Codec<T>::Decode(value, out, context);
    { Codec<T>::Dump(in) } -> std::convertible_to<std::string>;
    { Codec<T>::TypeName() } -> std::convertible_to<std::string>;
};

// A value of T decoded while its asset is checked can be copied into every
// instance. Not so for plain structs (their values merge into the instance's
// current one), events (listeners bind to each instance) and codecs that do
// not say so.
template <class T>
concept DecodesOnce = requires { requires Codec<T>::kDecodesOnce; };

#define HOST_SCALAR_CODEC(T)                                                   \
    template <>                                                                \
    struct Codec<T> {                                                          \
        static constexpr bool kDecodesOnce = true;                             \
        static std::string TypeName();                                         \
        static void Decode(const JsonValue& value, T& out, DecodeContext& context); \
        static std::string Dump(const T& value);                               \
    };
HOST_SCALAR_CODEC(bool)
HOST_SCALAR_CODEC(std::int32_t)
HOST_SCALAR_CODEC(std::uint32_t)
HOST_SCALAR_CODEC(float)
HOST_SCALAR_CODEC(std::string)
HOST_SCALAR_CODEC(Vec2)
HOST_SCALAR_CODEC(Vec3)
HOST_SCALAR_CODEC(Vec4)
HOST_SCALAR_CODEC(Quat)
#undef HOST_SCALAR_CODEC

// --- enumerations ---------------------------------------------------------------

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E value) {
    { DescribeEnum(value) } -> std::same_as<const EnumTable<E>&>;
};

template <NamedEnum E>
struct Codec<E> {
    static constexpr bool kDecodesOnce = true;
    static std::string TypeName() { return SimpleTypeName<E>(); }
    static void Decode(const JsonValue& value, E& out, DecodeContext& context) {
        const EnumTable<E>& table = DescribeEnum(E{});
        if (value.IsString())
            if (auto found = table.FromName(value.GetString())) {
                out = *found;
                return;
            }
        context.WrongType(value, "one of " + table.NameList());
    }
    static std::string Dump(const E& value) {
        const std::string_view name = DescribeEnum(E{}).NameOf(value);
        return name.empty() ? std::to_string(static_cast<long long>(value)) : JsonQuote(name);
    }
};

// --- containers --------------------------------------------------------------------

template <HasCodec T>
struct Codec<std::optional<T>> {
    static constexpr bool kDecodesOnce = DecodesOnce<T>;
    static std::string TypeName() { return "optional " + Codec<T>::TypeName(); }
    static void Decode(const JsonValue& value, std::optional<T>& out, DecodeContext& context) {
        if (value.IsNull()) {
            out.reset();
            return;
        }
        T item{};
        Codec<T>::Decode(value, item, context);
        out = std::move(item);
    }
    static std::string Dump(const std::optional<T>& value) { return value ? Codec<T>::Dump(*value) : "null"; }
};

template <HasCodec T>
struct Codec<std::vector<T>> {
    static constexpr bool kDecodesOnce = DecodesOnce<T>;
    static std::string TypeName() { return "list of " + Codec<T>::TypeName(); }
    static void Decode(const JsonValue& value, std::vector<T>& out, DecodeContext& context) {
        if (!value.IsArray()) context.WrongType(value, "a list of " + Codec<T>::TypeName());
        out.clear();
        out.reserve(value.Size());
        for (std::size_t i = 0; i < value.Size(); ++i) {
            DecodeContext::Index index(context, i);
            T item{};
            Codec<T>::Decode(value[i], item, context);
            out.push_back(std::move(item));
        }
    }
    static std::string Dump(const std::vector<T>& value) {
        std::string out = "[";
        for (const auto& item : value) out += (out.size() > 1 ? ", " : "") + Codec<T>::Dump(item);
        return out + "]";
    }
};

template <class K>
concept MapKey = NamedEnum<K> || std::same_as<K, std::string>;

template <MapKey K, HasCodec V>
struct Codec<std::map<K, V>> {
    static constexpr bool kDecodesOnce = DecodesOnce<V>;
    static std::string TypeName() {
        return "map from " + Codec<K>::TypeName() + " to " + Codec<V>::TypeName();
    }
    static void Decode(const JsonValue& value, std::map<K, V>& out, DecodeContext& context) {
        if (!value.IsObject()) context.WrongType(value, "an object mapping " + Codec<K>::TypeName() + " names to values");
        out.clear();
        value.ForEachMember([&](const std::string& name, JsonValue item) {
            DecodeContext::Segment segment(context, name);
            K key{};
            if constexpr (std::same_as<K, std::string>) {
                key = name;
            } else {
                auto found = DescribeEnum(K{}).FromName(name);
                if (!found)
                    context.Fail("'" + name + "' is not a " + Codec<K>::TypeName() + "; expected one of " +
                                 DescribeEnum(K{}).NameList());
                key = *found;
            }
            V decoded{};
            Codec<V>::Decode(item, decoded, context);
            out.insert_or_assign(std::move(key), std::move(decoded));
        });
    }
    static std::string Dump(const std::map<K, V>& value) {
        std::string out = "{";
        for (const auto& [key, item] : value) {
            std::string name;
            if constexpr (std::same_as<K, std::string>) name = JsonQuote(key);
            else name = Codec<K>::Dump(key);
            if (name.front() != '"') name = JsonQuote(name);
            out += (out.size() > 1 ? ", " : "") + name + ": " + Codec<V>::Dump(item);
        }
        return out + "}";
    }
};

// --- references ------------------------------------------------------------------------

namespace detail {
// A reference's target as text for dumps: an asset path, an object path, or
// "<Kind> on <object path>".
std::string DescribeTarget(const Object* object);

template <class U>
bool DescribedTypeIs(const TypeDescription& type) {
    try {
        type.ThrowNullPointer();
    } catch (U*) {
        return true;
    } catch (...) {
    }
    return false;
}
}  // namespace detail

template <class T>
struct Codec<Ref<T>> {
    static constexpr bool kLocal = std::is_same_v<T, SceneObject> || std::is_same_v<T, Transform> ||
                                   std::is_base_of_v<Component, T> || std::is_base_of_v<T, Component>;
    static constexpr bool kAsset = std::is_base_of_v<Asset, T> || std::is_base_of_v<T, Asset>;
    static_assert(kLocal || kAsset, "Ref fields point at scene objects, transforms, components or assets");
    // In-file targets are looked up in each instance (see FromLive).
    static constexpr bool kDecodesOnce = true;

    static std::string TypeName() { return "Ref<" + SimpleTypeName<T>() + ">"; }

    static void Decode(const JsonValue& value, Ref<T>& out, DecodeContext& context) {
        out = Ref<T>();
        if (value.IsNull()) return;
        if (!value.IsString()) context.WrongType(value, Expectation());
        const std::string& text = value.GetString();
        if (text.starts_with('#')) {
            if constexpr (kLocal) out = FromLocal(context.FindLocal(std::string_view(text).substr(1)), text, context);
            else context.Fail("expected an asset path, got \"" + text + "\" (a reference to an object of this file)");
        } else {
            if constexpr (kAsset) {
                Asset& asset = context.LoadAsset(text);
                T* typed = dynamic_cast<T*>(&asset);
                if (!typed)
                    context.Fail("'" + text + "' is a " + context.Types().KindOf(asset) + " asset, not a " +
                                 context.Types().template KindName<T>());
                out = Ref<T>(typed);
            } else {
                context.Fail("expected a reference to an object of this file (\"#id\"), got \"" + text + "\"");
            }
        }
    }

    // The reference to a live in-file target (an object or a component of a
    // new instance); null when the target is not a T and has none.
    static Ref<T> FromLive(const LocalTarget& target) {
        if constexpr (kLocal) {
            SceneObject* object = target.object ? target.object : &target.component->GetSceneObject();
            if constexpr (std::is_same_v<T, SceneObject>) {
                return Ref<T>(object);
            } else if constexpr (std::is_same_v<T, Transform>) {
                return Ref<T>(&object->GetTransform());
            } else {
                if constexpr (std::is_base_of_v<T, SceneObject>)
                    if (target.NamesObject()) return Ref<T>(static_cast<T*>(object));
                return Ref<T>(target.component ? dynamic_cast<T*>(target.component) : object->GetComponent<T>());
            }
        } else {
            return {};
        }
    }

    static std::string Dump(const Ref<T>& value) {
        if (value.IsNull()) return "null";
        T* target = value.Get();
        if (!target) return JsonQuote("(destroyed)");
        if constexpr (std::is_same_v<T, Transform>) return JsonQuote(detail::DescribeTarget(&target->Owner()));
        else return JsonQuote(detail::DescribeTarget(target));
    }

private:
    static std::string_view Expectation() {
        if constexpr (kLocal && kAsset) return "a reference (\"#id\" of this file, or an asset path) or null";
        else if constexpr (kLocal) return "a reference to an object of this file (\"#id\") or null";
        else return "an asset path or null";
    }
    static Ref<T> FromLocal(const LocalTarget& target, const std::string& text, DecodeContext& context) {
        if constexpr (kLocal) {
            if (context.Validating()) {
                if constexpr (!std::is_same_v<T, SceneObject> && !std::is_same_v<T, Transform> &&
                              !std::is_base_of_v<T, SceneObject>) {
                    bool fits = false;
                    if (target.NamesObject()) {
                        for (const TypeDescription* type : target.objectComponentTypes)
                            fits = fits || detail::DescribedTypeIs<T>(*type);
                    } else {
                        fits = detail::DescribedTypeIs<T>(*target.componentType);
                    }
                    if (!fits) Mismatch(target.NamesObject() ? nullptr : &target.componentType->Kind(), text, context);
                }
                return {};
            }
            Ref<T> found = FromLive(target);
            if (found.IsNull()) {
                const std::string kind = target.component ? context.Types().KindOf(*target.component) : std::string();
                Mismatch(target.component ? &kind : nullptr, text, context);
            }
            return found;
        } else {
            return {};
        }
    }
    [[noreturn]] static void Mismatch(const std::string* componentKind, const std::string& text, DecodeContext& context) {
        const std::string kind = context.Types().template KindName<T>();
        if (componentKind) context.Fail("'" + text + "' is a " + *componentKind + " component, not a " + kind);
        context.Fail("'" + text + "' names an object without a " + kind + " component");
    }
};

// --- scene references ------------------------------------------------------------------------

// An authored value naming a scene asset by path. The path is kept as the
// scene manager and build lists name scenes: relative to the asset folder,
// without ".json" ("Scenes/Level01").
struct SceneReference {
    std::string path;
    const std::string& ScenePath() const { return path; }
    bool IsSet() const { return !path.empty(); }
};

template <>
struct Codec<SceneReference> {
    static constexpr bool kDecodesOnce = true;
    static std::string TypeName();
    static void Decode(const JsonValue& value, SceneReference& out, DecodeContext& context);
    static std::string Dump(const SceneReference& value);
};

// --- plain structs -------------------------------------------------------------------------

template <class T>
concept DescribedStruct = !std::is_base_of_v<Object, T> && requires {
    { T::Describe() } -> std::same_as<const TypeDescription&>;
};

namespace detail {
void DecodeStruct(const JsonValue& value, void* self, const TypeDescription& type, DecodeContext& context);
}  // namespace detail

template <DescribedStruct T>
struct Codec<T> {
    static std::string TypeName() { return T::Describe().Kind(); }
    static void Decode(const JsonValue& value, T& out, DecodeContext& context) {
        detail::DecodeStruct(value, &out, T::Describe(), context);
    }
    static std::string Dump(const T& value) { return T::Describe().DumpFields(&value); }
};

// --- host events ---------------------------------------------------------------------------------

namespace detail {
template <class Listener>
struct ListenerSignature {};
template <class... Args>
struct ListenerSignature<std::function<void(Args...)>> {
    using Arguments = std::tuple<Args...>;
};

// A parameter's name in messages: its codec's name, else its C++ name.
template <class P>
std::string ParameterName() {
    if constexpr (HasCodec<P>) return Codec<P>::TypeName();
    else return SimpleTypeName<P>();
}

// An authored listener bound to its target's operation.
struct BoundListener {
    enum class Arguments { None, FromEvent, Constant };
    Ref<Object> target;
    const TypeDescription* type = nullptr;
    const OperationDescription* operation = nullptr;
    Arguments arguments = Arguments::None;
    std::shared_ptr<void> constant;

    void Call(std::span<void* const> eventArguments) const;
};

// Reads {"target": ..., "operation": ..., "argument": ...} and finds the
// operation; validating, only checks it.
BoundListener BindListener(const JsonValue& listener, DecodeContext& context,
                           std::span<const std::type_index> eventTypes, std::span<const std::string> eventTypeNames);
}  // namespace detail

// A type with `using Listener = std::function<void(Args...)>` and
// `AddAuthoredListener(Listener, Ref<Object> target)` (host::HostEvent).
template <class E>
concept AuthoredEvent = requires(E& event, typename E::Listener listener, Ref<Object> target) {
    event.AddAuthoredListener(std::move(listener), target);
    typename detail::ListenerSignature<typename E::Listener>::Arguments;
};

template <AuthoredEvent E>
struct Codec<E> {
    static std::string TypeName() { return "event"; }
    static void Decode(const JsonValue& value, E& out, DecodeContext& context) {
        Bind(value, out, context, static_cast<typename detail::ListenerSignature<typename E::Listener>::Arguments*>(nullptr));
    }
    static std::string Dump(const E&) { return JsonQuote("(event)"); }

private:
    template <class... Args>
    static void Bind(const JsonValue& value, E& out, DecodeContext& context, std::tuple<Args...>*) {
        static const std::array<std::type_index, sizeof...(Args)> types{std::type_index(typeid(std::decay_t<Args>))...};
        static const std::array<std::string, sizeof...(Args)> names{detail::ParameterName<std::decay_t<Args>>()...};
        if (!value.IsArray())
            context.WrongType(value, "a list of listeners ({\"target\": ..., \"operation\": ...})");
        context.NoteListeners();
        for (std::size_t i = 0; i < value.Size(); ++i) {
            DecodeContext::Index index(context, i);
            detail::BoundListener bound = detail::BindListener(value[i], context, types, names);
            if (context.Validating()) continue;
            Ref<Object> target = bound.target;
            out.AddAuthoredListener(
                [bound = std::move(bound)](Args... args) {
                    // The operation reads the arguments where they are.
                    const std::array<void*, sizeof...(Args)> all{
                        const_cast<void*>(static_cast<const void*>(std::addressof(args)))...};
                    bound.Call(all);
                },
                target);
        }
    }
};

}  // namespace host
