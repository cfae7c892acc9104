#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "framework/core/ostrel_exception.h"
#include "framework/core/standard_errors.h"
#include "framework/utility/math_extensions.h"
#include "framework/utility/summary_text.h"
#include "host/host.h"

// Operations on sequences (anything that can be walked) and lists (indexed
// access and a count: std::vector, std::array, std::deque, std::span...).
namespace Lumfield::Ostrel::Common::Utility {

template <class L>
concept IndexedList = std::ranges::random_access_range<L> && std::ranges::sized_range<L>;

namespace detail {

template <class L>
std::int32_t CountOf(const L& list) {
    return static_cast<std::int32_t>(std::ranges::size(list));
}

struct OrdinaryEquality {
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return a == b;
    }
};

template <class T>
bool IsAbsent(const T& value) {
    if constexpr (std::is_pointer_v<T> || std::is_same_v<T, std::nullptr_t>) return value == nullptr;
    else if constexpr (requires { value.IsNull(); }) return value.IsNull();  // host::Ref: never set
    else if constexpr (requires { value.has_value(); }) return !value.has_value();
    else if constexpr (requires { value == nullptr; }) return value == nullptr;  // smart pointers
    else return false;
}

template <template <class...> class Open>
struct ClosedAncestorProbe {
    template <class... A>
    static Open<A...>* Find(const Open<A...>*);
    static void Find(...);
};

}  // namespace detail

namespace Utils {
template <class T>
T Identity(T x) {
    return x;
}
}  // namespace Utils

namespace Extensions {

// ModuloNonNegative(index, count); an empty source fails with the
// zero-modulus failure.
template <IndexedList L>
std::int32_t WrapIndex(const L& source, std::int32_t index) {
    return ModuloNonNegative(index, detail::CountOf(source));
}

// 0 <= index < count.
template <std::ranges::sized_range L>
bool ContainsIndex(const L& source, std::int64_t suspiciousIndex) {
    return suspiciousIndex >= 0 && suspiciousIndex < static_cast<std::int64_t>(std::ranges::size(source));
}

// First index whose element the comparer calls equal to item (ordinary
// equality by default), or -1.
template <IndexedList L, class Item, class Comparer = detail::OrdinaryEquality>
std::int32_t IndexOf(const L& source, const Item& item, const Comparer& equalityComparer = {}) {
    const std::int32_t count = detail::CountOf(source);
    for (std::int32_t i = 0; i < count; ++i)
        if (equalityComparer(std::ranges::begin(source)[i], item)) return i;
    return -1;
}

// The index after currentIndex, wrapping around.
template <IndexedList L>
std::int32_t GetNextIndexCircular(const L& list, std::int32_t currentIndex) {
    // Wrapped first, so INT32_MAX + 1 never overflows.
    return WrapIndex(list, WrapIndex(list, currentIndex) + 1);
}

// The index after the first position of currentItem; an item not in the
// list counts as position -1, giving 0. (For lists of int the index form
// above is the one called, as an int argument is an index.)
template <IndexedList L, class Item>
    requires(!std::is_same_v<std::remove_cvref_t<Item>, std::int32_t>)
std::int32_t GetNextIndexCircular(const L& list, const Item& currentItem) {
    return WrapIndex(list, IndexOf(list, currentItem) + 1);
}

template <IndexedList L, class Item, class Comparer>
std::int32_t GetNextIndexCircular(const L& source, const Item& currentItem, const Comparer& equalityComparer) {
    return WrapIndex(source, IndexOf(source, currentItem, equalityComparer) + 1);
}

template <IndexedList L>
decltype(auto) GetNextItemCircular(L& list, std::int32_t currentIndex) {
    return std::ranges::begin(list)[GetNextIndexCircular(list, currentIndex)];
}
template <IndexedList L, class Item>
    requires(!std::is_same_v<std::remove_cvref_t<Item>, std::int32_t>)
decltype(auto) GetNextItemCircular(L& list, const Item& currentItem) {
    return std::ranges::begin(list)[GetNextIndexCircular(list, currentItem)];
}
template <IndexedList L, class Item, class Comparer>
decltype(auto) GetNextItemCircular(L& source, const Item& currentItem, const Comparer& equalityComparer) {
    return std::ranges::begin(source)[GetNextIndexCircular(source, currentItem, equalityComparer)];
}

// A random index in [0, count) from the host's shared generator; an empty
// list fails with InvalidOperationError.
template <IndexedList L>
std::int32_t GetRandomIndex(const L& list) {
    const std::int32_t count = detail::CountOf(list);
    if (count == 0) throw Core::InvalidOperationError(Core::kSequenceContainsNoElements);
    return host::Host::Current().Random().Range(0, count);
}

template <IndexedList L>
decltype(auto) GetRandomItem(L& list) {
    return std::ranges::begin(list)[GetRandomIndex(list)];
}

// Both sorted ascending, then compared element by element: the same
// elements with the same multiplicities.
template <std::ranges::input_range A, std::ranges::input_range B>
bool HasSameElementsWith(const A& first, const B& second) {
    std::vector<std::ranges::range_value_t<A>> a(std::ranges::begin(first), std::ranges::end(first));
    std::vector<std::ranges::range_value_t<B>> b(std::ranges::begin(second), std::ranges::end(second));
    if (a.size() != b.size()) return false;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return std::equal(a.begin(), a.end(), b.begin());
}

// The elements sorted ascending, stable.
template <std::ranges::input_range S>
std::vector<std::ranges::range_value_t<S>> Order(const S& source) {
    std::vector<std::ranges::range_value_t<S>> out(std::ranges::begin(source), std::ranges::end(source));
    std::stable_sort(out.begin(), out.end());
    return out;
}

// count copies of item; a negative count fails.
template <class T>
std::vector<T> Repeat(const T& item, std::int32_t count) {
    if (count < 0) throw Core::OstrelCommonException::FromArgumentOutOfRange("count", count, "The count cannot be negative.");
    return std::vector<T>(static_cast<std::size_t>(count), item);
}

// The elements' text forms joined with separator.
template <std::ranges::input_range S>
std::string JoinToString(const S& source, std::string_view separator) {
    std::string out;
    bool first = true;
    for (const auto& element : source) {
        if (!first) out.append(separator);
        out += SummaryText(element);
        first = false;
    }
    return out;
}

// The elements that are not absent (nullptr, empty optional, a Ref never
// set), in order: a plain absence test, not the liveness test.
template <std::ranges::input_range S>
std::vector<std::ranges::range_value_t<S>> WhereNotNull(const S& source) {
    std::vector<std::ranges::range_value_t<S>> out;
    for (const auto& element : source)
        if (!detail::IsAbsent(element)) out.push_back(element);
    return out;
}

template <class K, class V>
void Deconstruct(const std::pair<K, V>& kvp, K& key, V& value) {
    key = kvp.first;
    value = kvp.second;
}

// Removes elements from the end until at most keepLength remain.
template <class List>
void TrimEnd(List& list, std::int64_t keepLength) {
    while (static_cast<std::int64_t>(list.size()) > keepLength && !list.empty()) list.pop_back();
}

// Removes the last element and returns it; an empty list fails with
// "Sequence contains no elements".
template <class List>
typename List::value_type PopLast(List& list) {
    if (list.empty()) throw Core::InvalidOperationError(Core::kSequenceContainsNoElements);
    typename List::value_type last = std::move(list.back());
    list.pop_back();
    return last;
}

// Whether T, or one of its base classes, is a specialisation of the
// template Open; found receives that specialisation's type (or nullptr).
// C++ knows base classes at compile time only, so the type is a template
// argument: TryGetClosedGenericAncestorType<GameConfig, SingletonModule>(found).
template <class T, template <class...> class Open>
bool TryGetClosedGenericAncestorType(const std::type_info*& foundClosedGenericType) {
    using Found = decltype(detail::ClosedAncestorProbe<Open>::Find(static_cast<const T*>(nullptr)));
    if constexpr (std::is_void_v<Found>) {
        foundClosedGenericType = nullptr;
        return false;
    } else {
        foundClosedGenericType = &typeid(std::remove_pointer_t<Found>);
        return true;
    }
}

}  // namespace Extensions

}  // namespace Lumfield::Ostrel::Common::Utility
