#include "host/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "host/physics/collider.h"
#include "host/physics/rigid_body.h"
#include "host/scene/callback_guard.h"
#include "host/scene/scene_object.h"

namespace host {

PhysicsWorld::PhysicsWorld(CallbackGuard& callbacks) : callbacks_(callbacks) {}

PhysicsWorld::~PhysicsWorld() {
    // Colliders that outlive the world must not reach back into it.
    for (Collider* c : colliders_) c->world_ = nullptr;
}

void PhysicsWorld::Register(Collider& collider) {
    if (collider.world_) return;
    collider.world_ = this;
    collider.worldIndex_ = colliders_.size();
    colliders_.push_back(&collider);
}

void PhysicsWorld::Unregister(Collider& collider) {
    if (collider.world_ != this) return;
    const std::size_t index = collider.worldIndex_;
    colliders_[index] = colliders_.back();
    colliders_[index]->worldIndex_ = index;
    colliders_.pop_back();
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
// Calls onHit(collider, distance) for every collider the ray enters; false
// when the query is empty (zero or non-finite direction, bad distance).
template <class OnHit>
bool CastRay(const std::vector<Collider*>& colliders, const Ray& ray, float maxDistance, LayerMask layers,
             bool hitTriggers, Ray& unit, OnHit&& onHit) {
    const float length = glm::length(ray.direction);
    if (!(length > 0.0f) || !std::isfinite(length) || !(maxDistance >= 0.0f)) return false;
    unit = Ray{ray.origin, ray.direction / length};
    for (Collider* c : colliders) {
        if ((layers & LayerBit(c->GetSceneObject().Layer())) == 0) continue;
        if (c->IsTrigger() && !hitTriggers) continue;
        if (const std::optional<float> distance = c->RayEntry(unit, maxDistance)) onHit(*c, *distance);
    }
    return true;
}

bool HitsTriggers(TriggerInteraction triggers, bool global) {
    return triggers == TriggerInteraction::Collide || (triggers == TriggerInteraction::UseGlobal && global);
}
}  // namespace

std::size_t PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, std::vector<RaycastHit>& out,
                                     LayerMask layers, TriggerInteraction triggers) const {
    out.clear();
    Ray unit;
    CastRay(colliders_, ray, maxDistance, layers, HitsTriggers(triggers, queriesHitTriggers_), unit,
            [&](Collider& c, float distance) {
                out.push_back({distance, unit.GetPoint(distance), &c, &c.ReportedObject()});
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
    Collider* nearest = nullptr;
    float nearestDistance = 0.0f;
    Ray unit;
    CastRay(colliders_, ray, maxDistance, layers, HitsTriggers(triggers, queriesHitTriggers_), unit,
            [&](Collider& c, float distance) {
                if (nearest && distance >= nearestDistance) return;
                nearest = &c;
                nearestDistance = distance;
            });
    if (!nearest) return std::nullopt;
    return RaycastHit{nearestDistance, unit.GetPoint(nearestDistance), nearest, &nearest->ReportedObject()};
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
