#pragma once

#include "framework/levels/i_level.h"
#include "host/assets/template.h"
#include "host/core/ref.h"

namespace host {
class TypeDescription;
}

namespace Lumfield::Ostrel::Common::LevelManagement::Levels {

// A level that is an object template, instantiated to play it.
// Authored as {"prefab": "Levels/Level01", "levelType": "Normal"}.
class PrefabLevel : public ILevel {
public:
    static const host::TypeDescription& Describe();

    PrefabLevel() = default;
    explicit PrefabLevel(host::Ref<host::Template> prefab, Levels::LevelType levelType = Levels::LevelType::Normal)
        : prefab(std::move(prefab)), levelType(levelType) {}

    const host::Ref<host::Template>& Prefab() const { return prefab; }
    Levels::LevelType LevelType() const override { return levelType; }

private:
    host::Ref<host::Template> prefab;
    Levels::LevelType levelType = Levels::LevelType::Normal;
};

}  // namespace Lumfield::Ostrel::Common::LevelManagement::Levels
