#include "framework/utility/component_surrogates.h"

#include "host/assets/describe.h"
#include "host/host.h"
#include "host/singleton_slot.h"

namespace Lumfield::Ostrel::Common::Utility {

namespace {

// Made on first request and kept across scene loads; none while the host
// shuts down. A second one is left alone.
constexpr host::SingletonPolicy kGlobal{
    .search = host::SingletonSearch::PersistentScene,
    .missing = host::SingletonMissing::Made,
    .createdObjectName = "[GlobalComponentSurrogate]",
    .noneWhileShuttingDown = true,
};
// The same for the scene new objects go to: after a scene change the next
// request finds or makes the new scene's own.
constexpr host::SingletonPolicy kScene{
    .search = host::SingletonSearch::SceneForNewObjects,
    .missing = host::SingletonMissing::Made,
    .createdObjectName = "[SceneComponentSurrogate]",
    .noneWhileShuttingDown = true,
};

}  // namespace

GlobalComponentSurrogate* GlobalComponentSurrogate::Instance() {
    return host::SingletonSlot<GlobalComponentSurrogate, kGlobal>::Instance();
}

SceneComponentSurrogate* SceneComponentSurrogate::Instance() {
    return host::SingletonSlot<SceneComponentSurrogate, kScene>::Instance();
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
