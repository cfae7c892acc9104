#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/scene/component.h"

namespace host {
class TypeDescription;
class TypeRegistry;
}

namespace levels_testing {

// Placed in test levels: notes, at its creation, the names of the level roots
// alive (tagged "Level"), and runs an optional action when it is destroyed.
class LevelProbe final : public host::Component {
public:
    static const host::TypeDescription& Describe();

    // Per creation, in order: the level roots alive at that moment.
    static std::vector<std::vector<std::string>>& Sightings();
    static std::function<void()>& OnDestroyAction();
    static void Reset();

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

// Registers LevelProbe (after the program's layers).
void RegisterLevelProbe(host::TypeRegistry& types);

}  // namespace levels_testing
