#pragma once

#include "framework/levels/i_level.h"
#include "host/assets/codecs.h"

namespace host {
class TypeDescription;
}

namespace Lumfield::Ostrel::Common::LevelManagement::Levels {

// A level that is a scene, loaded by its path to play it.
// Authored as {"sceneReference": "Scenes/Level01", "levelType": "Normal"}.
class SceneLevel : public ILevel {
public:
    static const host::TypeDescription& Describe();

    SceneLevel() = default;
    explicit SceneLevel(host::SceneReference sceneReference, Levels::LevelType levelType = Levels::LevelType::Normal)
        : sceneReference(std::move(sceneReference)), levelType(levelType) {}

    const host::SceneReference& SceneReference() const { return sceneReference; }
    Levels::LevelType LevelType() const override { return levelType; }

private:
    host::SceneReference sceneReference;
    Levels::LevelType levelType = Levels::LevelType::Normal;
};

}  // namespace Lumfield::Ostrel::Common::LevelManagement::Levels
