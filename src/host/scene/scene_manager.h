#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/ref.h"
#include "host/scene/scene.h"

namespace host {

class Log;

class Host;
class SceneTree;

struct BuildListEntry {
    int position = 0;
    std::string path;
};

enum class LoadSceneMode { Single, Additive };

// The progress of an asynchronous scene load or unload. It completes at the
// end of a frame after the request; completion callbacks run then, in the
// order they were added (a callback added after completion runs at once).
class SceneOperation {
public:
    bool IsDone() const { return done_; }
    bool Succeeded() const { return succeeded_; }
    // The scene that was loaded (loads only), once done.
    Ref<Scene> GetScene() const { return scene_; }
    void OnCompleted(std::function<void(SceneOperation&)> callback);

private:
    friend class SceneManager;
    void Complete(bool succeeded, class Log& log);

    bool done_ = false;
    bool succeeded_ = false;
    Ref<Scene> scene_;
    std::vector<std::function<void(SceneOperation&)>> callbacks_;
};

// Fills a freshly created scene with its objects.
using SceneContentBuilder = std::function<void(Host&, Scene&)>;

// Owns the loaded scenes. Scene contents come from builders registered by
// path, or from one fallback builder (the asset database) for all others.
// The objects in the scenes are the scene tree's to change.
class SceneManager {
public:
    // `host` is handed to the content builders; failed loads go to `log`.
    SceneManager(Host& host, SceneTree& tree, Log& log);

    Host& GetHost() const { return host_; }
    ~SceneManager();

    SceneTree& Tree() const { return tree_; }

    void SetBuildList(std::vector<BuildListEntry> entries);
    const std::vector<BuildListEntry>& BuildList() const { return buildList_; }
    // The path at a build position, or empty when there is none.
    std::string PathAtBuildPosition(int position) const;

    void RegisterContent(std::string path, SceneContentBuilder builder);
    void SetFallbackContent(SceneContentBuilder builder) { fallback_ = std::move(builder); }

    // Requests complete at the end of the current frame (or of the next one
    // when asked outside a frame). A path outside the build list fails:
    // the error is logged and the operation completes unsuccessfully.
    std::shared_ptr<SceneOperation> LoadSceneAsync(std::string_view path, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<SceneOperation> LoadSceneAsync(int buildPosition, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<SceneOperation> UnloadSceneAsync(Scene& scene);

    // Loaded scenes in load order, not counting the persistent scene.
    std::size_t SceneCount() const { return scenes_.size(); }
    Scene& SceneAt(std::size_t index) const { return *scenes_.at(index); }
    Scene* FindScene(std::string_view path) const;
    // New objects go to the active scene: the first scene loaded in single
    // mode (additive loads leave it as it is).
    Scene& ActiveScene() const;
    void SetActiveScene(Scene& scene);
    // Where a new root object goes: the scene being filled by a load, else
    // the active scene.
    Scene& SceneForNewObjects() const { return filling_ ? *filling_ : ActiveScene(); }
    Scene& PersistentScene();
    bool HasPersistentScene() const { return persistent_ != nullptr; }

    // Moves a root object (and its subtree) into the persistent scene.
    void MarkPersistent(SceneObject& object);

    // Visits loaded scenes in load order, then the persistent scene.
    template <class F>
    void ForEachScene(F&& visit) const {
        for (const auto& s : scenes_) visit(*s);
        if (persistent_) visit(*persistent_);
    }

    // Host frame loop: carries out the requests queued before this call.
    void CompletePendingOperations();
    bool HasPendingOperations() const { return !pending_.empty(); }
    // Host shutdown: unloads everything with callbacks.
    void UnloadAll();

private:
    struct Request {
        enum class Kind { Load, Unload } kind;
        std::string path;
        int buildPosition = -1;
        LoadSceneMode mode = LoadSceneMode::Single;
        Ref<Scene> target;
        std::shared_ptr<SceneOperation> operation;
    };

    // An operation failed at once, with the error logged.
    std::shared_ptr<SceneOperation> Refused(const std::string& error);
    void CarryOut(Request& request);
    void DestroyScene(Scene& scene);
    int BuildPositionOf(std::string_view path) const;

    Host& host_;
    SceneTree& tree_;
    Log& log_;
    std::vector<BuildListEntry> buildList_;
    std::vector<std::pair<std::string, SceneContentBuilder>> builders_;
    SceneContentBuilder fallback_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    Scene* active_ = nullptr;
    Scene* filling_ = nullptr;
    std::vector<Request> pending_;
};

}  // namespace host
