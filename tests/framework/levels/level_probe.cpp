/*
 * Records, each time a probe is created, which objects tagged Level are alive, and runs an
 * optional action when one is destroyed. Both live in function-local statics shared by all probes,
 * so they outlast the levels and hold until Reset.
 */
#include "level_probe.h"

#include "host/assets/describe.h"
#include "host/assets/type_registry.h"
#include "host/host.h"

namespace levels_testing {

std::vector<std::vector<std::string>>& LevelProbe::Sightings() {
    static std::vector<std::vector<std::string>> sightings;
    return sightings;
}

std::function<void()>& LevelProbe::OnDestroyAction() {
    static std::function<void()> action;
    return action;
}

void LevelProbe::Reset() {
    Sightings().clear();
    OnDestroyAction() = nullptr;
}

void LevelProbe::OnCreate() {
    std::vector<std::string> names;
    for (host::SceneObject* root : GetHost().FindAllWithTag("Level")) names.push_back(root->Name());
    Sightings().push_back(std::move(names));
}

void LevelProbe::OnDestroy() {
    // Runs a copy, so the action may replace or clear the stored one while it executes.
    if (std::function<void()> action = OnDestroyAction()) action();
}

const host::TypeDescription& LevelProbe::Describe() {
    static const host::TypeDescription type = host::DescribeType<LevelProbe>("LevelProbe").Build();
    return type;
}

void RegisterLevelProbe(host::TypeRegistry& types) { types.Add(LevelProbe::Describe()); }

}  // namespace levels_testing
