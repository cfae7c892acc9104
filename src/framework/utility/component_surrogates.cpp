#include "framework/utility/component_surrogates.h"

#include <string>

#include "host/assets/describe.h"
#include "host/host.h"

namespace Lumfield::Ostrel::Common::Utility {

namespace {

// The surrogate of kind T among the scene's objects, or nullptr.
template <class T>
T* FindIn(const host::Scene& scene) {
    for (std::size_t i = 0; i < scene.RootCount(); ++i)
        if (T* found = scene.RootAt(i).GetComponentInChildren<T>(true)) return found;
    return nullptr;
}

template <class T>
T& CreateIn(host::Host& host, bool persistent) {
    host::SceneObject& object = host.CreateObject(std::string(persistent ? "[GlobalComponentSurrogate]"
                                                                         : "[SceneComponentSurrogate]"));
    if (persistent) host.Scenes().MarkPersistent(object);
    return object.AddComponent<T>();
}

// The surrogates handed out so far, kept by the host for its run.
struct Surrogates {
    host::Ref<GlobalComponentSurrogate> global;
    host::Ref<SceneComponentSurrogate> scene;
};

}  // namespace

GlobalComponentSurrogate* GlobalComponentSurrogate::Instance() {
    if (!host::Host::HasCurrent()) return nullptr;
    host::Host& host = host::Host::Current();
    if (host.IsShuttingDown()) return nullptr;
    host::Ref<GlobalComponentSurrogate>& cache = host.PerRun().Get<Surrogates>().global;
    if (GlobalComponentSurrogate* cached = cache.Get()) return cached;
    GlobalComponentSurrogate* found =
        host.Scenes().HasPersistentScene() ? FindIn<GlobalComponentSurrogate>(host.Scenes().PersistentScene()) : nullptr;
    if (!found) found = &CreateIn<GlobalComponentSurrogate>(host, true);
    cache = found;
    return found;
}

SceneComponentSurrogate* SceneComponentSurrogate::Instance() {
    if (!host::Host::HasCurrent()) return nullptr;
    host::Host& host = host::Host::Current();
    if (host.IsShuttingDown()) return nullptr;
    host::Scene& scene = host.Scenes().SceneForNewObjects();
    host::Ref<SceneComponentSurrogate>& cache = host.PerRun().Get<Surrogates>().scene;
    if (SceneComponentSurrogate* cached = cache.Get(); cached && &cached->GetSceneObject().GetScene() == &scene)
        return cached;
    SceneComponentSurrogate* found = FindIn<SceneComponentSurrogate>(scene);
    if (!found) found = &CreateIn<SceneComponentSurrogate>(host, false);
    cache = found;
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
