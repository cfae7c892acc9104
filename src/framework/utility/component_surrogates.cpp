/*
 * Hands out one shared component per lifetime: one for the persistent scene, one for the scene
 * that currently receives new objects. Each request tries a cached reference, then searches the
 * scene, and only then creates a new object. Both give nullptr without a current host or during
 * shutdown, so callers must check the result.
 */
#include "framework/utility/component_surrogates.h"

#include <string>

#include "host/assets/describe.h"
#include "host/host.h"

namespace Lumfield::Ostrel::Common::Utility {

namespace {

// The surrogate of kind T among the scene's objects, or nullptr.
template <class T>
T* FindIn(const host::Scene& scene) {
    // Roots are searched in order and the first match wins.
    for (std::size_t i = 0; i < scene.RootCount(); ++i)
        if (T* found = scene.RootAt(i).GetComponentInChildren<T>(true)) return found;
    return nullptr;
}

template <class T>
T& CreateIn(host::Host& host, bool persistent) {
    host::SceneObject& object = host.CreateObject(std::string(persistent ? "[GlobalComponentSurrogate]"
                                                                         : "[SceneComponentSurrogate]"));
    // Marked before the component is added, so the component joins an object that is already
    // persistent.
    if (persistent) host.Scenes().MarkPersistent(object);
    return object.AddComponent<T>();
}

// These are references, not owners: once the component is gone Get() gives nullptr and the next
// request searches again.
host::Ref<GlobalComponentSurrogate> g_global;
host::Ref<SceneComponentSurrogate> g_scene;

}  // namespace

GlobalComponentSurrogate* GlobalComponentSurrogate::Instance() {
    if (!host::Host::HasCurrent()) return nullptr;
    host::Host& host = host::Host::Current();
    if (host.IsShuttingDown()) return nullptr;
    if (GlobalComponentSurrogate* cached = g_global.Get()) return cached;
    GlobalComponentSurrogate* found =
        host.Scenes().HasPersistentScene() ? FindIn<GlobalComponentSurrogate>(host.Scenes().PersistentScene()) : nullptr;
    if (!found) found = &CreateIn<GlobalComponentSurrogate>(host, true);
    g_global = found;
    return found;
}

SceneComponentSurrogate* SceneComponentSurrogate::Instance() {
    if (!host::Host::HasCurrent()) return nullptr;
    host::Host& host = host::Host::Current();
    if (host.IsShuttingDown()) return nullptr;
    host::Scene& scene = host.Scenes().SceneForNewObjects();
    // A live cached component is not enough, as it may belong to another scene. With one cached
    // from scene A and new objects now going to B, B is searched; on a return to A, the search
    // finds A's existing one instead of adding a second.
    if (SceneComponentSurrogate* cached = g_scene.Get(); cached && &cached->GetSceneObject().GetScene() == &scene)
        return cached;
    SceneComponentSurrogate* found = FindIn<SceneComponentSurrogate>(scene);
    if (!found) found = &CreateIn<SceneComponentSurrogate>(host, false);
    g_scene = found;
    return found;
}

const host::TypeDescription& GlobalComponentSurrogate::Describe() {
    static const host::TypeDescription type =
        host::DescribeType<GlobalComponentSurrogate>("GlobalComponentSurrogate").Build();
    return type;
}

const host::TypeDescription& SceneComponentSurrogate::Describe() {
    static const host::TypeDescription type =
        host::DescribeType<SceneComponentSurrogate>("SceneComponentSurrogate").Build();
    return type;
}

}  // namespace Lumfield::Ostrel::Common::Utility
