#include "host/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "host/physics/collider.h"
#include "host/physics/rigid_body.h"
#include "host/physics/slab.h"
#include "host/scene/callback_guard.h"
#include "host/scene/scene_object.h"

namespace host {

PhysicsWorld::PhysicsWorld(CallbackGuard& callbacks) : callbacks_(callbacks) {}

PhysicsWorld::~PhysicsWorld() {
    // Colliders that outlive the world must not reach back into it.
    for (Collider* c : colliders_) {
        c->world_ = nullptr;
        c->GetTransform().colliders_ = nullptr;
        c->nextOnTransform_ = nullptr;
    }
}

void PhysicsWorld::ColliderMoved(Collider& collider, bool hierarchy) {
    if (collider.world_ == this) broad_.MarkMoved(collider.broadSlot_, hierarchy);
}

void PhysicsWorld::Register(Collider& collider) {
    if (collider.world_) return;
    collider.world_ = this;
    collider.worldIndex_ = colliders_.size();
    colliders_.push_back(&collider);
    collider.broadSlot_ = broad_.Add(collider);
    // Moves of the object or its ancestors reach the collider from its transform.
    Transform& transform = collider.GetTransform();
    collider.nextOnTransform_ = transform.colliders_;
    transform.colliders_ = &collider;
}

void PhysicsWorld::Unregister(Collider& collider) {
    if (collider.world_ != this) return;
    const std::size_t index = collider.worldIndex_;
    colliders_[index] = colliders_.back();
    colliders_[index]->worldIndex_ = index;
    colliders_.pop_back();
    broad_.Remove(collider.broadSlot_);
    for (Collider** link = &collider.GetTransform().colliders_; *link; link = &(*link)->nextOnTransform_)
        if (*link == &collider) {
            *link = collider.nextOnTransform_;
            break;
        }
    collider.nextOnTransform_ = nullptr;
    collider.world_ = nullptr;
    // Its contacts end here, quietly.
    const ObjectId id = collider.Id();
    std::erase_if(contacts_, [id](const Contact& c) { return c.firstId == id || c.secondId == id; });
}

bool PhysicsWorld::Takes(const Ref<Collider>& collider) const {
    const Collider* c = collider.Get();
    return c && c->world_ == this;
}

// --- ray casts ----------------------------------------------------------------

namespace {
bool HitsTriggers(TriggerInteraction triggers, bool global) {
    return triggers == TriggerInteraction::Collide || (triggers == TriggerInteraction::UseGlobal && global);
}

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

SceneObject& PhysicsWorld::Reported(detail::BroadPhase::Entry& e) {
    // Found again only when rigid bodies were made or freed, the collider
    // changed places in the hierarchy, or its body has just been destroyed.
    if (e.bodyEpoch != RigidBody::Epoch() || (e.body && !e.body->IsAlive())) [[unlikely]] {
        e.body = e.collider->AttachedRigidBody();
        e.reported = e.body ? &e.body->GetSceneObject() : &e.collider->GetSceneObject();
        e.bodyEpoch = RigidBody::Epoch();
    }
    return *e.reported;
}

template <class OnHit>
bool PhysicsWorld::Cast(const Ray& ray, float maxDistance, LayerMask layers, TriggerInteraction triggers, Ray& unit,
                        OnHit&& onHit) const {
    using Entry = detail::BroadPhase::Entry;
    const float length = glm::length(ray.direction);
    if (!(length > 0.0f) || !std::isfinite(length) || !(maxDistance >= 0.0f)) return false;
    unit = Ray{ray.origin, ray.direction / length};
    const bool hitTriggers = HitsTriggers(triggers, queriesHitTriggers_);
    const detail::SlabRay slabs(unit.origin, unit.direction);
    // Called for every collider a ray meets: inlined into the walk.
#define NC_HOT __attribute__((always_inline))
    auto report = [&](Entry& e, float distance, float limit) NC_HOT -> float {
        if ((layers & e.layerBit) == 0 || (e.trigger && !hitTriggers)) return limit;
        return onHit(e, distance, limit);
    };
    // Any entry: the box first (cached, contiguous), then the collider when
    // the box only bounds it.
    auto test = [&](Entry& e, float limit) NC_HOT -> float {
        const std::optional<float> distance =
            e.exact ? detail::SlabEntry(slabs, e.lo, e.hi, limit) : e.collider->RayEntry(unit, limit);
        return distance ? report(e, *distance, limit) : limit;
    };
    if (!Finite(unit.origin)) {
        // No walk from nowhere: every collider is asked, as it would be alone.
        broad_.Refresh();
        for (Collider* c : colliders_) test(broad_.At(c->broadSlot_), maxDistance);
        return true;
    }
    // A ray along an axis meets the grid's (finite) boxes by the shortest
    // form of the same test.
    auto along = [&]<int Axis>(std::integral_constant<int, Axis>) {
        broad_.Query(unit, maxDistance, test, [&](Entry& e, float limit) NC_HOT -> float {
            if (!e.exact) [[unlikely]] return test(e, limit);
            const std::optional<float> distance = detail::FiniteAxisSlabEntry<Axis>(slabs, e.lo, e.hi, limit);
            return distance ? report(e, *distance, limit) : limit;
        });
    };
    switch (slabs.along) {
        case 0: along(std::integral_constant<int, 0>{}); break;
        case 1: along(std::integral_constant<int, 1>{}); break;
        case 2: along(std::integral_constant<int, 2>{}); break;
        default: broad_.Query(unit, maxDistance, test, test); break;
    }
#undef NC_HOT
    return true;
}

std::size_t PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, std::vector<RaycastHit>& out,
                                     LayerMask layers, TriggerInteraction triggers) const {
    out.clear();
    Ray unit;
    Cast(ray, maxDistance, layers, triggers, unit,
         [&](detail::BroadPhase::Entry& e, float distance, float limit) __attribute__((always_inline)) {
             out.push_back({distance, unit.GetPoint(distance), e.collider, &Reported(e)});
        return limit;
    });
    return out.size();
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, LayerMask layers,
                                                 TriggerInteraction triggers) const {
    std::vector<RaycastHit> hits;
    RaycastAll(ray, maxDistance, hits, layers, triggers);
    return hits;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance, LayerMask layers,
                                                TriggerInteraction triggers) const {
    detail::BroadPhase::Entry* nearest = nullptr;
    float nearestDistance = 0.0f;
    Ray unit;
    Cast(ray, maxDistance, layers, triggers, unit,
         [&](detail::BroadPhase::Entry& e, float distance, float limit) __attribute__((always_inline)) {
        if (nearest && distance >= nearestDistance) return limit;
        nearest = &e;
        nearestDistance = distance;
        return distance;  // nothing farther is wanted
    });
    if (!nearest) return std::nullopt;
    return RaycastHit{nearestDistance, unit.GetPoint(nearestDistance), nearest->collider, &Reported(*nearest)};
}

// --- trigger contacts ---------------------------------------------------------

// The order contacts are kept in: by (first, second) identity.
bool PhysicsWorld::ContactBefore(const Contact& x, const Contact& y) {
    return x.firstId != y.firstId ? x.firstId < y.firstId : x.secondId < y.secondId;
}

void PhysicsWorld::FindOverlaps(std::vector<Contact>& out) {
    out.clear();
    const std::size_t n = colliders_.size();
    boundsScratch_.resize(n);
    for (std::size_t i = 0; i < n; ++i) boundsScratch_[i] = colliders_[i]->WorldBounds();
    for (std::size_t i = 0; i < n; ++i) {
        Collider* a = colliders_[i];
        if (!a->IsTrigger()) continue;
        for (std::size_t j = 0; j < n; ++j) {
            Collider* b = colliders_[j];
            // A pair of two triggers is found once, from its lower index.
            if (j == i || (b->IsTrigger() && j < i)) continue;
            if (&a->GetSceneObject() == &b->GetSceneObject()) continue;
            if (!boundsScratch_[i].Overlaps(boundsScratch_[j])) continue;
            const RigidBody* bodyA = a->AttachedRigidBody();
            if (bodyA && bodyA == b->AttachedRigidBody()) continue;
            Collider* first = a->Id() < b->Id() ? a : b;
            Collider* second = first == a ? b : a;
            out.push_back({first->Id(), second->Id(), Ref<Collider>(first), Ref<Collider>(second)});
        }
    }
    std::sort(out.begin(), out.end(), ContactBefore);
}

void PhysicsWorld::Step(float /*fixedDeltaTime*/) {
    std::vector<Contact> current = std::move(contactsScratch_);
    FindOverlaps(current);

    std::vector<PendingEvent> events = std::move(eventsScratch_);
    events.clear();
    std::size_t i = 0, j = 0;
    while (i < contacts_.size() || j < current.size()) {
        if (j == current.size() || (i < contacts_.size() && ContactBefore(contacts_[i], current[j]))) {
            const Contact& ended = contacts_[i++];
            if (Takes(ended.first) && Takes(ended.second))
                events.push_back({ContactEvent::Exit, ended.first, ended.second});
        } else if (i == contacts_.size() || ContactBefore(current[j], contacts_[i])) {
            const Contact& begun = current[j++];
            events.push_back({ContactEvent::Enter, begun.first, begun.second});
        } else {
            events.push_back({ContactEvent::Stay, current[j].first, current[j].second});
            ++i;
            ++j;
        }
    }
    contactsScratch_ = std::move(contacts_);
    contacts_ = std::move(current);

    // Callbacks may destroy or disable colliders: check both sides each time.
    for (const PendingEvent& e : events) {
        if (!Takes(e.first) || !Takes(e.second)) continue;
        Deliver(e.type, *e.first, *e.second);
        if (!Takes(e.first) || !Takes(e.second)) continue;
        Deliver(e.type, *e.second, *e.first);
    }
    events.clear();
    eventsScratch_ = std::move(events);
}

void PhysicsWorld::Deliver(ContactEvent type, Collider& self, Collider& other) {
    SceneObject& own = self.GetSceneObject();
    Ref<Collider> selfRef(self);
    DeliverToObject(type, own, other);
    if (!selfRef || !other.IsAlive()) return;
    if (RigidBody* body = self.AttachedRigidBody(); body && &body->GetSceneObject() != &own)
        DeliverToObject(type, body->GetSceneObject(), other);
}

void PhysicsWorld::DeliverToObject(ContactEvent type, SceneObject& object, Collider& other) {
    std::vector<Ref<Component>> receivers;
    receivers.reserve(object.ComponentCount());
    for (std::size_t k = 0; k < object.ComponentCount(); ++k) receivers.emplace_back(&object.ComponentAt(k));
    const Ref<Collider> otherRef(other);
    for (const Ref<Component>& ref : receivers) {
        if (!otherRef) return;
        Component* c = ref.Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        switch (type) {
            case ContactEvent::Enter:
                callbacks_.Invoke(*c, "OnTriggerEnter", [&] { c->OnTriggerEnter(other); });
                break;
            case ContactEvent::Stay:
                callbacks_.Invoke(*c, "OnTriggerStay", [&] { c->OnTriggerStay(other); });
                break;
            case ContactEvent::Exit:
                callbacks_.Invoke(*c, "OnTriggerExit", [&] { c->OnTriggerExit(other); });
                break;
        }
    }
}

}  // namespace host
