/*
 * Finds a component by a kind chosen at run time, scanning a scene object's components in index
 * order and returning the first match.
 */
#include "framework/utility/scene_object_extensions.h"

namespace Lumfield::Ostrel::Common::Utility::Extensions {

host::Component* MaybeGetComponent(const host::Ref<host::SceneObject>& sceneObject, const ComponentType& type) {
    host::SceneObject* object = sceneObject.Get();
    if (!object) return nullptr;
    for (std::size_t i = 0; i < object->ComponentCount(); ++i) {
        host::Component& candidate = object->ComponentAt(i);
        // Components that are no longer alive are passed over, so a later live match can still be
        // found.
        if (candidate.IsAlive() && type.Matches(candidate)) return &candidate;
    }
    return nullptr;
}

host::Component* MaybeGetComponent(const host::Ref<host::Component>& component, const ComponentType& type) {
    // The component is tested before its scene object is read; the search then covers its siblings
    // and the component itself.
    return component ? MaybeGetComponent(host::Ref<host::SceneObject>(&component->GetSceneObject()), type) : nullptr;
}

}  // namespace Lumfield::Ostrel::Common::Utility::Extensions
