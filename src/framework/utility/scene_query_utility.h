#pragma once

#include <concepts>
#include <ranges>
#include <type_traits>
#include <vector>

#include "framework/core/standard_errors.h"
#include "framework/utility/selection_utilities.h"
#include "host/math.h"
#include "host/physics/raycast_hit.h"
#include "host/scene/component.h"
#include "host/scene/scene_object.h"
#include "host/scene/transform.h"

namespace Lumfield::Ostrel::Common::Utility::SceneQueryUtility {

namespace detail {

// The scene object an element of a query stands for.
inline host::SceneObject* ObjectOf(host::SceneObject* object) { return object; }
inline host::SceneObject* ObjectOf(const host::Component* component) {
    return component ? &component->GetSceneObject() : nullptr;
}
inline host::SceneObject* ObjectOf(const host::RaycastHit& hit) { return hit.object; }

inline host::Vec3 PositionOf(const host::Vec3& point) { return point; }
inline host::Vec3 PositionOf(const host::Transform* transform) { return transform->Position(); }
inline host::Vec3 PositionOf(const host::SceneObject* object) { return object->GetTransform().Position(); }

inline float SquaredDistance(host::Vec3 a, host::Vec3 b) {
    const host::Vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

}  // namespace detail

// For each element (components, scene objects or ray-cast hits), in order,
// the component of kind T on its scene object (for a hit, the object the
// host reports for it), or nullptr.
template <class T, std::ranges::input_range Source>
std::vector<T*> SelectComponent(const Source& source) {
    std::vector<T*> out;
    for (const auto& element : source) {
        host::SceneObject* object = detail::ObjectOf(element);
        out.push_back(object ? object->GetComponent<T>() : nullptr);
    }
    return out;
}

// The first component SelectComponent finds, or nullptr.
template <class T, std::ranges::input_range Source>
T* FirstComponentOrDefault(const Source& source) {
    for (const auto& element : source) {
        host::SceneObject* object = detail::ObjectOf(element);
        if (T* found = object ? object->GetComponent<T>() : nullptr) return found;
    }
    return nullptr;
}

// The same; none fails with "Sequence contains no elements".
template <class T, std::ranges::input_range Source>
T* FirstComponent(const Source& source) {
    if (T* found = FirstComponentOrDefault<T>(source)) return found;
    throw Core::InvalidOperationError(Core::kSequenceContainsNoElements);
}

// The element (point, transform or scene object) nearest to reference by
// world position; among equally near ones the last wins.
template <std::ranges::input_range Source>
std::ranges::range_value_t<Source> SelectClosest(const Source& source, host::Vec3 reference) {
    using Item = std::ranges::range_value_t<Source>;
    return SelectionUtilities::SelectFittest(
        source, [&](const Item& item) { return detail::SquaredDistance(reference, detail::PositionOf(item)); },
        [](float leader, float contender) { return leader < contender; });
}

// The farthest one; among equally far ones the last wins.
template <std::ranges::input_range Source>
std::ranges::range_value_t<Source> SelectFarthest(const Source& source, host::Vec3 reference) {
    using Item = std::ranges::range_value_t<Source>;
    return SelectionUtilities::SelectFittest(
        source, [&](const Item& item) { return detail::SquaredDistance(reference, detail::PositionOf(item)); },
        [](float leader, float contender) { return leader > contender; });
}

}  // namespace Lumfield::Ostrel::Common::Utility::SceneQueryUtility
