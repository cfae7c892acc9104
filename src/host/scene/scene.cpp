/*
 * Derives a scene's name from its path: "Assets/Scenes/Game.json" loses its folders and last
 * extension, ".json" keeps its leading dot, and a path that is empty or ends in a slash gives
 * "Untitled".
 */
#include "host/scene/scene.h"

#include "host/scene/scene_object.h"

namespace host {

Scene::Scene(std::string path, int buildPosition, bool persistent)
    : path_(std::move(path)), buildPosition_(buildPosition), persistent_(persistent) {
    if (persistent_) {
        SetName("DontDestroyOnLoad");
    } else {
        // A scene is named after its file: "Assets/Scenes/Game.json" -> "Game".
        const auto slash = path_.find_last_of('/');
        std::string name = slash == std::string::npos ? path_ : path_.substr(slash + 1);
        if (const auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.resize(dot);
        SetName(name.empty() ? "Untitled" : name);
    }
}

Scene::~Scene() = default;

}  // namespace host
