#pragma once

#include "host/scene/component.h"

namespace host {
class TypeDescription;
}

namespace Lumfield::Ostrel::Common::Utility {

// An always-available component that routines can run on, kept across scene
// loads. Instance() creates its object on first request, in the scene that
// survives scene loads; while the host shuts down it hands out nothing.
class GlobalComponentSurrogate final : public host::Component {
public:
    static const host::TypeDescription& Describe();

    static GlobalComponentSurrogate* Instance();
};

// The same for the current scene: created there on first request, destroyed
// with that scene; the next request after a scene change makes a new one.
class SceneComponentSurrogate final : public host::Component {
public:
    static const host::TypeDescription& Describe();

    static SceneComponentSurrogate* Instance();
};

}  // namespace Lumfield::Ostrel::Common::Utility
