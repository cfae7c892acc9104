#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/core/object.h"

namespace host {

class SceneObject;

// A loaded scene: a named list of root objects. The persistent scene holds
// objects marked to survive scene loads.
class Scene final : public Object {
public:
    Scene(std::string path, int buildPosition, bool persistent);
    ~Scene() override;

    // The asset path the scene was loaded from ("" for the start-up scene).
    const std::string& Path() const { return path_; }
    // Position in the build list, or -1.
    int BuildPosition() const { return buildPosition_; }
    bool IsPersistent() const { return persistent_; }
    bool IsLoaded() const { return IsAlive() && loaded_; }

    std::size_t RootCount() const { return roots_.size(); }
    SceneObject& RootAt(std::size_t index) const { return *roots_.at(index); }

private:
    friend class SceneTree;

    std::string path_;
    int buildPosition_;
    bool persistent_;
    bool loaded_ = true;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace host
