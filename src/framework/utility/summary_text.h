#pragma once

#include <cmath>
#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

#include "framework/utility/formatted_name.h"
#include "host/assets/enum_table.h"
#include "host/core/object.h"
#include "host/core/ref.h"
#include "host/math.h"

namespace Lumfield::Ostrel::Common::Utility {

// The ordinary text form of a value, as traces and messages print it:
// integers in decimal, booleans as True or False, floating-point values in
// their shortest round-trip form, enumerations by value name (from an
// `EnumValueName(value)` function found next to the enumeration, else from
// its HOST_ENUM_NAMES table; the number for a value with no name), an absent
// value as the empty text, host objects in the host's text
// form (their name, or "null" once destroyed), types with a ToString() member
// through it, and anything else by its formatted type name.
template <class T>
std::string SummaryText(const T& value);

namespace detail {

template <class T>
concept HasEnumValueName = std::is_enum_v<T> && requires(T v) {
    { EnumValueName(v) } -> std::convertible_to<std::string_view>;
};

template <class T>
concept HasEnumTable = std::is_enum_v<T> && requires(T v) {
    { DescribeEnum(v) } -> std::same_as<const host::EnumTable<T>&>;
};

// The value's name, or its number when it has none.
template <class E>
std::string EnumText(E value, std::string_view name) {
    if (!name.empty()) return std::string(name);
    return fmt::format("{}", static_cast<std::underlying_type_t<E>>(value));
}

template <class T>
concept HasToStringMember = requires(const T& v) {
    { v.ToString() } -> std::convertible_to<std::string>;
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<host::Ref<T>> : std::true_type {};

template <std::floating_point F>
std::string FloatingText(F value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return fmt::format("{}", value);
}

}  // namespace detail

template <class T>
std::string SummaryText(const T& value) {
    using V = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<V, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_same_v<V, char>) {
        return std::string(1, value);
    } else if constexpr (std::is_integral_v<V>) {
        return fmt::format("{}", value);
    } else if constexpr (std::is_floating_point_v<V>) {
        return detail::FloatingText(value);
    } else if constexpr (detail::HasEnumValueName<V>) {
        return detail::EnumText(value, EnumValueName(value));
    } else if constexpr (detail::HasEnumTable<V>) {
        return detail::EnumText(value, DescribeEnum(value).NameOf(value));
    } else if constexpr (std::is_enum_v<V>) {
        return fmt::format("{}", static_cast<std::underlying_type_t<V>>(value));
    } else if constexpr (std::is_convertible_v<const V&, std::string_view> && !std::is_pointer_v<V>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<V, const char*> || std::is_same_v<V, char*>) {
        return value ? std::string(value) : std::string();
    } else if constexpr (std::is_same_v<V, std::nullptr_t>) {
        return {};
    } else if constexpr (detail::IsOptional<V>::value) {
        return value ? SummaryText(*value) : std::string();
    } else if constexpr (detail::IsRef<V>::value) {
        if (value.IsNull()) return {};
        auto* object = value.Get();
        return object ? SummaryText(*object) : std::string("null");
    } else if constexpr (std::is_pointer_v<V>) {
        return value ? SummaryText(*value) : std::string();
    } else if constexpr (std::is_base_of_v<host::Object, V>) {
        return value.ToString();
    } else if constexpr (std::is_same_v<V, host::Vec2>) {
        return fmt::format("({:.2f}, {:.2f})", value.x, value.y);
    } else if constexpr (std::is_same_v<V, host::Vec3>) {
        return fmt::format("({:.2f}, {:.2f}, {:.2f})", value.x, value.y, value.z);
    } else if constexpr (detail::HasToStringMember<V>) {
        return std::string(value.ToString());
    } else {
        return Utils::GetFormattedName<V>();
    }
}

}  // namespace Lumfield::Ostrel::Common::Utility
