#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "host/core/ref.h"
#include "host/physics/broad_phase.h"
#include "host/physics/ray.h"
#include "host/physics/raycast_hit.h"
#include "host/render/bounds.h"
#include "host/scene/layers.h"

namespace host {

class CallbackGuard;
class Collider;
class Component;
class SceneObject;
class TagSet;

// Colliders, ray casts and trigger contacts.
//
// Colliders take part while enabled on an active object. Ray casts see the
// colliders of the moment: a collider moved in this frame is hit where it is
// now. Each collider's world box is kept and found again only after the
// collider or one of its ancestors has moved; a ray walks a uniform grid of
// those boxes and tests only what lies along it.
//
// Trigger contacts: in each fixed step, after every OnPhysicsStep, a pair of
// colliders is in contact when at least one is a trigger and their world
// bounding boxes share volume (boxes that only touch, such as neighbouring
// grid cells, do not). This is exact for boxes that are not rotated, or
// rotated by quarter turns. Colliders on one object, or under one rigid body,
// never touch. A new contact reports Enter, a lasting one Stay in every later
// step, and one that separates Exit; each to the enabled components of both
// sides (the collider's object, and its rigid body's object when that is
// another), lower collider identity first. A contact whose collider is
// destroyed, disabled or deactivated ends quietly, without Exit.
class PhysicsWorld {
public:
    // Trigger callbacks are called through `callbacks`.
    explicit PhysicsWorld(CallbackGuard& callbacks);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One fixed step: trigger contacts are updated and reported.
    void Step(float fixedDeltaTime);

    // Whether ray casts hit trigger colliders when they do not say (default true).
    bool QueriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }

    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // Every collider the ray enters within maxDistance, unordered. The
    // direction need not be of unit length (a zero direction hits nothing);
    // distances are world units. A collider the ray starts inside is not
    // reported. `out` is cleared first; the count of hits is returned.
    std::size_t RaycastAll(const Ray& ray, float maxDistance, std::vector<RaycastHit>& out,
                           LayerMask layers = kDefaultRaycastLayers,
                           TriggerInteraction triggers = TriggerInteraction::UseGlobal) const;
    // RaycastAll keeping only the hits whose object (the one a hit reports)
    // has one of `tags` (a set of this world's host): a ray that passes over
    // many colliders to find the few it stops at (a slide's) stores and
    // returns those few alone.
    std::size_t RaycastAllTagged(const Ray& ray, float maxDistance, const TagSet& tags,
                                 std::vector<RaycastHit>& out, LayerMask layers = kDefaultRaycastLayers,
                                 TriggerInteraction triggers = TriggerInteraction::UseGlobal) const;
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                       LayerMask layers = kDefaultRaycastLayers,
                                       TriggerInteraction triggers = TriggerInteraction::UseGlobal) const;
    // The nearest hit, if any (of hits at equal distances, any one).
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kInfinity,
                                      LayerMask layers = kDefaultRaycastLayers,
                                      TriggerInteraction triggers = TriggerInteraction::UseGlobal) const;

    // Colliders taking part now, and trigger contacts lasting from the last step.
    std::size_t ColliderCount() const { return colliders_.size(); }
    std::size_t ContactCount() const { return contacts_.size(); }

private:
    friend class Collider;
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void ColliderMoved(Collider& collider, bool hierarchy);
    // A registered collider became a trigger, or stopped being one.
    void TriggerFlagChanged(bool nowTrigger) { nowTrigger ? ++triggers_ : --triggers_; }

    // Calls onHit(entry, distance, point, limit) for every collider the ray
    // enters (distances along its direction made of unit length); onHit
    // returns the distance beyond which hits are no longer wanted. onHit is
    // copied: it holds what it changes by reference. False when the query
    // is empty.
    template <class OnHit>
    bool Cast(const Ray& ray, float maxDistance, LayerMask layers, TriggerInteraction triggers, OnHit onHit) const;
    // RaycastAll of a ray along the axis from a finite origin, into `out`:
    // its unit direction is +1 there when Positive, -1 otherwise, and on the
    // other axes zeros, `b` and `c` (their signs kept), in axis order after
    // it. False, with nothing found, for a ray that takes the general walk.
    // Hits go to `out` when keep(object) says so (of the object a hit reports).
    template <int Axis, bool Positive, class Keep>
    bool RaycastAllAlong(float x, float y, float z, float b, float c, float maxDistance, LayerMask layers,
                         bool hitTriggers, Keep keep, std::vector<RaycastHit>& out) const;
    // RaycastAll of the hits keep(object) takes.
    template <class Keep>
    std::size_t CollectHits(const Ray& ray, float maxDistance, std::vector<RaycastHit>& out, LayerMask layers,
                            TriggerInteraction triggers, Keep keep) const;
    // The object a hit on the entry's collider reports; `epoch` is
    // RigidBody::Epoch() of the moment.
    static SceneObject& Reported(detail::BroadPhase::Entry& entry, std::uint32_t epoch);
    // The same, with entry.reportedTag naming its tag's bit as of `tagEpoch`
    // (TagTable::Epoch() of the moment).
    static SceneObject& ReportedWithTag(detail::BroadPhase::Entry& entry, std::uint32_t epoch, std::uint32_t tagEpoch);
    [[gnu::noinline]] static void FindReported(detail::BroadPhase::Entry& entry);

    struct Contact {
        std::uint64_t firstId;  // the lower identity
        std::uint64_t secondId;
        Ref<Collider> first;
        Ref<Collider> second;
    };
    enum class ContactEvent { Enter, Stay, Exit };
    struct PendingEvent {
        ContactEvent type;
        Ref<Collider> first;
        Ref<Collider> second;
    };
    static bool ContactBefore(const Contact& x, const Contact& y);
    void FindOverlaps(std::vector<Contact>& out);
    bool Takes(const Ref<Collider>& collider) const;
    void Deliver(ContactEvent type, Collider& self, Collider& other);
    void DeliverToObject(ContactEvent type, SceneObject& object, Collider& other);

    CallbackGuard& callbacks_;
    bool queriesHitTriggers_ = true;
    std::vector<Collider*> colliders_;  // registration order changes on removal
    std::size_t triggers_ = 0;          // of them, triggers: with none, a step finds no contact
    mutable detail::BroadPhase broad_;  // brought up to date by the queries
    std::vector<Contact> contacts_;     // sorted by (first, second) identity
    std::vector<Bounds> boundsScratch_;
    std::vector<Contact> contactsScratch_;
    std::vector<PendingEvent> eventsScratch_;
};

}  // namespace host
