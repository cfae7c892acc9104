#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/scene/component.h"
#include "host/scene/frame_lists.h"
#include "host/scene/layers.h"
#include "host/scene/tag_table.h"
#include "host/scene/transform.h"

namespace host {

class Host;
class Scene;
class SceneTree;

// A node of a scene: name, tag, layer, activation, a transform, components
// and children. Created through Host::CreateObject; owned by its parent or,
// for a root, by its scene.
class SceneObject final : public Object {
public:
    SceneObject(Host& host, SceneTree& tree, std::string name);
    ~SceneObject() override;

    Host& GetHost() const { return *host_; }
    Scene& GetScene() const { return *scene_; }
    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    const std::string& Tag() const { return tag_; }
    // The tag's bit in the host's TagTable.
    std::uint64_t TagBit() const { return tagBit_; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    int Layer() const { return layer_; }
    void SetLayer(int layer);

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    // Synchronous: enable/disable callbacks of the subtree have run on return.
    void SetActive(bool active);

    // True between Host::Destroy and the end of the frame that carries it out.
    bool IsPendingDestroy() const { return pendingDestroy_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component), FrameListStore::TraitsOf<T>());
        return ref;
    }

    std::size_t ComponentCount() const { return components_.size(); }
    Component& ComponentAt(std::size_t index) const { return *components_.at(index); }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsAlive()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsAlive()) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth first; inactive objects
    // only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* own = GetComponent<T>()) return own;
        for (const auto& child : children_)
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (includeInactive || o->activeInHierarchy_)
                if (T* found = o->GetComponent<T>()) return found;
        return nullptr;
    }

    SceneObject* Parent() const { return parent_; }
    std::size_t ChildCount() const { return children_.size(); }
    SceneObject& ChildAt(std::size_t index) const { return *children_.at(index); }

protected:
    void Renamed() override;  // searches by name (Transform::Find) may find another object

private:
    friend class SceneTree;
    friend class Component;  // reaches the tree through its object
    friend class FrameListStore;
    friend class Transform;  // marks its subtree's world poses stale

    void Attach(std::unique_ptr<Component> component, const detail::FrameTraits& traits);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsAlive()) out.push_back(t);
        for (const auto& child : children_) child->CollectInChildren(out, includeInactive);
    }

    Host* host_;
    SceneTree* tree_;  // the one code that changes the hierarchy
    Scene* scene_ = nullptr;
    SceneObject* parent_ = nullptr;
    std::uint64_t siblingOrder_ = 0;  // attach order: the order among its siblings
    Transform transform_;
    std::string tag_ = kUntaggedTag;
    std::uint64_t tagBit_ = TagTable::kUntaggedBit;
    int layer_ = kDefaultLayer;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool pendingDestroy_ = false;
    bool destroying_ = false;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<SceneObject>> children_;
};

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

}  // namespace host
