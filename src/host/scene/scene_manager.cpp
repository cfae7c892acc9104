/*
 * Queues scene loads and unloads as requests and carries them out later, in
 * CompletePendingOperations. Each request shares a SceneOperation with its caller, and CarryOut
 * completes that operation last, after the scene has been built or destroyed. A load runs a
 * content builder inside a construction batch of the scene tree, so the new components get their
 * callbacks only once the builder is done. Destroying a scene is split in two: the tree ends its
 * objects, then DestroyScene hands the scene over to the tree and picks another active scene. The
 * persistent scene is held apart from the list of loaded scenes, so a single-mode load leaves it
 * alone.
 */
#include "host/scene/scene_manager.h"

#include <algorithm>

#include <fmt/format.h>

#include "host/core/snapshot.h"
#include "host/log/log.h"
#include "host/scene/scene_object.h"
#include "host/scene/scene_tree.h"

namespace host {

void SceneOperation::OnCompleted(std::function<void(SceneOperation&)> callback) {
    if (done_) {
        callback(*this);
        return;
    }
    callbacks_.push_back(std::move(callback));
}

void SceneOperation::Complete(bool succeeded, Log& log) {
    done_ = true;
    succeeded_ = succeeded;
    // With done_ already set, a callback that calls OnCompleted has its new callback run at once.
    // Iterating a local list also keeps this loop independent of callbacks_.
    auto callbacks = std::move(callbacks_);
    callbacks_.clear();
    for (auto& callback : callbacks) {
        // Caught one by one, so a throwing callback stops neither the later callbacks nor the
        // requests still waiting in CompletePendingOperations.
        try {
            callback(*this);
        } catch (const std::exception& e) {
            log.Error(fmt::format("SceneManager: a completion callback threw: {}", e.what()));
        } catch (...) {
            log.Error("SceneManager: a completion callback threw: unknown exception");
        }
    }
}

SceneManager::SceneManager(Host& host, SceneTree& tree, Log& log) : host_(host), tree_(tree), log_(log) {
    tree_.SetScenes(*this);
    // Like every run, the first frame already has an (empty) scene to put objects in.
    scenes_.push_back(std::make_unique<Scene>("", -1, false));
    active_ = scenes_.back().get();
}

SceneManager::~SceneManager() = default;

void SceneManager::SetBuildList(std::vector<BuildListEntry> entries) { buildList_ = std::move(entries); }

std::string SceneManager::PathAtBuildPosition(int position) const {
    for (const auto& entry : buildList_)
        if (entry.position == position) return entry.path;
    return {};
}

int SceneManager::BuildPositionOf(std::string_view path) const {
    for (const auto& entry : buildList_)
        if (entry.path == path) return entry.position;
    return -1;
}

void SceneManager::RegisterContent(std::string path, SceneContentBuilder builder) {
    // One entry per path: registering a path again replaces its builder, so the lookup in CarryOut
    // never has two to choose from.
    for (auto& [known, existing] : builders_)
        if (known == path) {
            existing = std::move(builder);
            return;
        }
    builders_.emplace_back(std::move(path), std::move(builder));
}

std::shared_ptr<SceneOperation> SceneManager::Refused(const std::string& error) {
    auto operation = std::make_shared<SceneOperation>();
    log_.Error(error);
    // Completed before the caller holds the operation, so a callback the caller adds afterwards
    // runs inside OnCompleted.
    operation->Complete(false, log_);
    return operation;
}

std::shared_ptr<SceneOperation> SceneManager::LoadSceneAsync(std::string_view path, LoadSceneMode mode) {
    const int position = BuildPositionOf(path);
    if (position < 0) return Refused(fmt::format("SceneManager: the scene '{}' is not in the build list", path));
    auto operation = std::make_shared<SceneOperation>();
    pending_.push_back({Request::Kind::Load, std::string(path), position, mode, {}, operation});
    return operation;
}

std::shared_ptr<SceneOperation> SceneManager::LoadSceneAsync(int buildPosition, LoadSceneMode mode) {
    const std::string path = PathAtBuildPosition(buildPosition);
    if (path.empty()) return Refused(fmt::format("SceneManager: there is no scene at build position {}", buildPosition));
    return LoadSceneAsync(path, mode);
}

std::shared_ptr<SceneOperation> SceneManager::UnloadSceneAsync(Scene& scene) {
    if (!scene.IsLoaded() || scene.IsPersistent())
        return Refused(fmt::format("SceneManager: the scene '{}' cannot be unloaded", scene.Name()));
    auto operation = std::make_shared<SceneOperation>();
    // The request keeps a Ref, because the scene may be gone by the time it is carried out. The
    // path is copied so that the error message can still name it.
    pending_.push_back({Request::Kind::Unload, scene.Path(), scene.BuildPosition(), LoadSceneMode::Single,
                        Ref<Scene>(&scene), operation});
    return operation;
}

Scene* SceneManager::FindScene(std::string_view path) const {
    for (const auto& scene : scenes_)
        if (scene->Path() == path) return scene.get();
    return nullptr;
}

Scene& SceneManager::ActiveScene() const {
    // active_ is null once the last scene has been destroyed, as after UnloadAll; with no scene
    // left to fall back on, this throws.
    if (active_) return *active_;
    if (scenes_.empty()) throw HostError("SceneManager: no scene is loaded");
    return *scenes_.front();
}

void SceneManager::SetActiveScene(Scene& scene) {
    if (!scene.IsLoaded() || scene.IsPersistent()) throw HostError("SetActiveScene: the scene is not a loaded scene");
    active_ = &scene;
}

Scene& SceneManager::PersistentScene() {
    if (!persistent_) persistent_ = std::make_unique<Scene>("", -1, true);
    return *persistent_;
}

void SceneManager::MarkPersistent(SceneObject& object) {
    if (!object.IsAlive()) return;
    if (object.Parent()) {
        log_.Warning("SceneManager: only root objects can survive scene loads; '" + object.Name() +
                               "' has a parent");
        return;
    }
    // Moving it again would put it at the end of the persistent scene's roots with a new sibling
    // order.
    if (persistent_ && &object.GetScene() == persistent_.get()) return;
    tree_.MoveRootToScene(object, PersistentScene());
}

void SceneManager::CompletePendingOperations() {
    // Requests made while these complete wait for the next frame.
    auto requests = std::move(pending_);
    pending_.clear();
    for (auto& request : requests) CarryOut(request);
}

void SceneManager::CarryOut(Request& request) {
    Log& log = log_;
    if (request.kind == Request::Kind::Unload) {
        Scene* scene = request.target.Get();
        // Counted when the request is carried out, not when it was made. With two scenes loaded
        // and an unload queued for both, the first succeeds and the second fails, because the
        // count has dropped to 1.
        const bool lastOne = scenes_.size() <= 1;
        if (!scene || lastOne) {
            log.Error(fmt::format("SceneManager: cannot unload '{}'{}", request.path,
                                  lastOne ? ": it is the last loaded scene" : ": it is no longer loaded"));
            request.operation->Complete(false, log);
            return;
        }
        DestroyScene(*scene);
        request.operation->Complete(true, log);
        return;
    }

    // Walks a copy, since DestroyScene erases from scenes_. The old scenes go before any builder
    // is looked up, so a load that fails later does not bring them back.
    if (request.mode == LoadSceneMode::Single)
        for (Scene* old : Snapshot(scenes_)) DestroyScene(*old);
    scenes_.push_back(std::make_unique<Scene>(request.path, request.buildPosition, false));
    Scene& scene = *scenes_.back();
    if (request.mode == LoadSceneMode::Single || !active_) active_ = &scene;

    bool loaded = true;
    {
        SceneTree::ConstructionBatch batch(tree_);
        Scene* previousFilling = filling_;
        filling_ = &scene;
        try {
            auto builder = std::find_if(builders_.begin(), builders_.end(),
                                        [&](const auto& entry) { return entry.first == request.path; });
            if (builder != builders_.end()) builder->second(host_, scene);
            else if (fallback_) fallback_(host_, scene);
            else throw HostError("no content is known for it");
        } catch (const std::exception& e) {
            log.Error(fmt::format("SceneManager: cannot load the scene '{}': {}", request.path, e.what()));
            loaded = false;
        } catch (...) {
            log.Error(fmt::format("SceneManager: cannot load the scene '{}': unknown exception", request.path));
            loaded = false;
        }
        // Restored while the batch is still open. The creation callbacks run when the batch
        // closes, so root objects they create go to the active scene, which after an additive load
        // is usually not the new one.
        filling_ = previousFilling;
        // Nothing half-loads: a failed scene goes before any of it is created.
        if (!loaded) DestroyScene(scene);
    }
    if (scenes_.empty()) {
        // A failed single load has already unloaded the old scenes; an empty
        // scene keeps the run going (new objects need somewhere to live).
        scenes_.push_back(std::make_unique<Scene>("", -1, false));
        active_ = scenes_.back().get();
    }
    if (loaded) request.operation->scene_ = Ref<Scene>(&scene);
    request.operation->Complete(loaded, log);
}

void SceneManager::DestroyScene(Scene& scene) {
    // The objects go first, while the scene is still in its list, so their callbacks can still
    // find it. Destroyed objects keep pointing at their scene, which is why ownership passes to
    // the tree afterwards.
    tree_.DestroySceneObjects(scene);
    if (&scene == persistent_.get()) {
        tree_.KeepUntilReleased(std::move(persistent_));
        return;
    }
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.get() == &scene; });
    if (it == scenes_.end()) return;
    tree_.KeepUntilReleased(std::move(*it));
    scenes_.erase(it);
    if (active_ == &scene) active_ = scenes_.empty() ? nullptr : scenes_.front().get();
}

// Requests still queued are dropped without completing their operations. The persistent scene goes
// last, after the objects of every other scene.
void SceneManager::UnloadAll() {
    pending_.clear();
    for (Scene* scene : Snapshot(scenes_)) DestroyScene(*scene);
    if (persistent_) DestroyScene(*persistent_);
}

}  // namespace host
