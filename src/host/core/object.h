#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace host {

class Object;

namespace detail {
// Shared between an object and every handle to it; the object clears it at the
// moment it is destroyed, so handles can answer "is it still there?" without
// owning the object.
struct LivenessBlock {
    Object* object = nullptr;
};
}  // namespace detail

using ObjectId = std::uint64_t;

// Base of every host object: scene objects, components, scenes and assets.
// An object has a stable identity for the whole run and is alive from
// construction until the host destroys it.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return id_; }
    bool IsAlive() const { return liveness_->object != nullptr; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) {
        if (name == name_) return;
        name_ = std::move(name);
        Renamed();
    }

    // The host's text form of an object: its name, or "null" once destroyed.
    std::string ToString() const;

    const std::shared_ptr<detail::LivenessBlock>& Liveness() const { return liveness_; }

protected:
    // After SetName changed the name (searches by name may find another object).
    virtual void Renamed() {}
    // Called by the host at the moment of destruction; memory is freed later.
    void MarkDead() { liveness_->object = nullptr; }
    friend class SceneTree;

private:
    ObjectId id_;
    std::string name_;
    std::shared_ptr<detail::LivenessBlock> liveness_;
};

}  // namespace host
