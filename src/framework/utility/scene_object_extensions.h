#pragma once

#include <string_view>
#include <typeinfo>
#include <vector>

#include "framework/utility/list_utility.h"
#include "host/core/ref.h"
#include "host/scene/component.h"
#include "host/scene/scene_object.h"
#include "host/scene/transform.h"

namespace Lumfield::Ostrel::Common::Utility {

// A component kind chosen at run time: matches that kind and its subclasses.
class ComponentType {
public:
    template <class T>
    static ComponentType Of() {
        return ComponentType(typeid(T), [](const host::Component& c) { return dynamic_cast<const T*>(&c) != nullptr; });
    }
    const std::type_info& Info() const { return *info_; }
    bool Matches(const host::Component& component) const { return matches_(component); }

private:
    ComponentType(const std::type_info& info, bool (*matches)(const host::Component&))
        : info_(&info), matches_(matches) {}
    const std::type_info* info_;
    bool (*matches_)(const host::Component&);
};

namespace Extensions {

// getter(object) when the object is present (alive), else defaultVal.
template <class TIn, class Getter, class TOut>
TOut Maybe(const host::Ref<TIn>& hostObject, Getter&& getter, TOut defaultVal) {
    if (TIn* object = hostObject.Get()) return getter(*object);
    return defaultVal;
}

// The component's scene object when the component is present, else nullptr.
inline host::SceneObject* MaybeSceneObject(const host::Ref<host::Component>& component) {
    return component ? &component->GetSceneObject() : nullptr;
}

// The transform of a present component or scene object, else nullptr.
inline host::Transform* MaybeTransform(const host::Ref<host::Component>& component) {
    return component ? &component->GetTransform() : nullptr;
}
inline host::Transform* MaybeTransform(const host::Ref<host::SceneObject>& sceneObject) {
    return sceneObject ? &sceneObject->GetTransform() : nullptr;
}

// The component of kind TComp on a present scene object (or on the scene
// object of a present component), else nullptr; nullptr also when there is none.
template <class TComp>
TComp* MaybeGetComponent(const host::Ref<host::SceneObject>& sceneObject) {
    return sceneObject ? sceneObject->GetComponent<TComp>() : nullptr;
}
template <class TComp>
TComp* MaybeGetComponent(const host::Ref<host::Component>& component) {
    return component ? component->GetSceneObject().GetComponent<TComp>() : nullptr;
}

// The same with the kind given at run time.
host::Component* MaybeGetComponent(const host::Ref<host::SceneObject>& sceneObject, const ComponentType& type);
host::Component* MaybeGetComponent(const host::Ref<host::Component>& component, const ComponentType& type);

// The components of kind T on the component's scene object and its active
// descendants that carry the tag (or the layer number). Non-matching ones are
// swap-removed, so the result is not in the host's order.
template <class T, class Keep>
std::vector<T*> FilterComponentsInChildren(const host::Component& component, const Keep& keep) {
    std::vector<T*> list = component.GetSceneObject().GetComponentsInChildren<T>();
    std::size_t i = 0;
    while (i < list.size()) {
        if (!keep(list[i]->GetSceneObject())) ListUtility::RemoveAtFast(list, i);
        else ++i;
    }
    return list;
}
template <class T>
std::vector<T*> GetComponentsInChildrenWithTag(const host::Component& component, std::string_view tag) {
    return FilterComponentsInChildren<T>(component, [&](const host::SceneObject& o) { return o.CompareTag(tag); });
}
template <class T>
std::vector<T*> GetComponentsInChildrenWithLayer(const host::Component& component, int layer) {
    return FilterComponentsInChildren<T>(component, [&](const host::SceneObject& o) { return o.Layer() == layer; });
}

}  // namespace Extensions

}  // namespace Lumfield::Ostrel::Common::Utility
