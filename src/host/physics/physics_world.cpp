#include "host/physics/physics_world.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <type_traits>

#include "host/physics/collider.h"
#include "host/physics/rigid_body.h"
#include "host/physics/slab.h"
#include "host/scene/callback_guard.h"
#include "host/scene/scene_object.h"
#include "host/scene/tag_table.h"

namespace host {

PhysicsWorld::PhysicsWorld(CallbackGuard& callbacks) : callbacks_(callbacks) {}

PhysicsWorld::~PhysicsWorld() {
    // Colliders that outlive the world must not reach back into it.
    for (Collider* c : colliders_) {
        c->world_ = nullptr;
        c->transformWatch_.Unwatch();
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
    if (collider.isTrigger_) ++triggers_;
    collider.broadSlot_ = broad_.Add(collider);
    // Moves of the object or its ancestors, and its layer, reach the
    // collider through its transform's watch.
    collider.transformWatch_.Watch(collider.GetTransform());
}

void PhysicsWorld::Unregister(Collider& collider) {
    if (collider.world_ != this) return;
    const std::size_t index = collider.worldIndex_;
    colliders_[index] = colliders_.back();
    colliders_[index]->worldIndex_ = index;
    colliders_.pop_back();
    if (collider.isTrigger_) --triggers_;
    broad_.Remove(collider.broadSlot_);
    collider.transformWatch_.Unwatch();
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

// along(std::integral_constant<int, Axis>{}, std::bool_constant<Positive>{})
// for a ray along the axis (0, 1 or 2), +1 there when `positive`: each axis
// and sign a walk of its own.
template <class Along>
[[gnu::always_inline]] inline decltype(auto) AlongAxis(int axis, bool positive, Along&& along) {
    switch (axis * 2 + (positive ? 1 : 0)) {
        case 0: return along(std::integral_constant<int, 0>{}, std::false_type{});
        case 1: return along(std::integral_constant<int, 0>{}, std::true_type{});
        case 2: return along(std::integral_constant<int, 1>{}, std::false_type{});
        case 3: return along(std::integral_constant<int, 1>{}, std::true_type{});
        case 4: return along(std::integral_constant<int, 2>{}, std::false_type{});
        default: return along(std::integral_constant<int, 2>{}, std::true_type{});
    }
}

// The collider's own test, out of line and on a copy of the ray: the walk's
// copy of its visitor never has its address given away, so the compiler
// keeps its values in registers.
[[gnu::noinline]] std::optional<float> AskCollider(const Collider& collider, Ray ray, float limit) {
    return collider.RayEntry(ray, limit);
}
}  // namespace

inline SceneObject& PhysicsWorld::Reported(detail::BroadPhase::Entry& e, std::uint32_t epoch) {
    // Found again only when rigid bodies were made or freed, the collider
    // changed places in the hierarchy, or its body has just been destroyed.
    if (e.bodyEpoch != epoch || (e.body && !e.body->IsAlive())) [[unlikely]] FindReported(e);
    return *e.reported;
}

inline SceneObject& PhysicsWorld::ReportedWithTag(detail::BroadPhase::Entry& e, std::uint32_t epoch,
                                                  std::uint32_t tagEpoch) {
    SceneObject& object = Reported(e, epoch);
    if (e.tagEpoch != tagEpoch) [[unlikely]] {
        e.reportedTag = static_cast<std::uint8_t>(std::countr_zero(object.TagBit()));
        e.tagEpoch = tagEpoch;
    }
    return object;
}

void PhysicsWorld::FindReported(detail::BroadPhase::Entry& e) {
    e.body = e.collider->AttachedRigidBody();
    e.reported = e.body ? &e.body->GetSceneObject() : &e.collider->GetSceneObject();
    e.bodyEpoch = RigidBody::Epoch();
    e.tagEpoch = 0;  // another object, maybe
}

namespace {
// The narrow phase of one cast: what each collider the walk meets is tested
// against, and what a hit is given to. The walk's visitors hold it by value
// (onHit holds what it changes by reference), so that the walk keeps it in
// registers instead of reading it again after every stored hit. Inlined into
// the walk.
template <class OnHit>
struct NarrowPhase {
    using Entry = detail::BroadPhase::Entry;

    detail::SlabRay slabs;  // the ray, its direction of unit length
    LayerMask layers;
    bool hitTriggers;
    OnHit onHit;
    // The entry flags that send TestAlong to the full test.
    std::uint8_t offPath = Entry::kInexact | (hitTriggers ? 0 : Entry::kTrigger);

    [[gnu::always_inline]] float Report(Entry& e, float distance, float limit) const {
        if ((layers & e.layerBit) == 0 || (e.Trigger() && !hitTriggers)) return limit;
        // The hit's point, as Ray::GetPoint gives it.
        return onHit(e, distance, slabs.origin + slabs.direction * distance, limit);
    }
    // Any entry: the box first (cached, contiguous), then the collider when
    // the box only bounds it.
    [[gnu::always_inline]] float Test(Entry& e, float limit) const {
        const std::optional<float> distance = e.Exact() ? detail::SlabEntry(slabs, e.lo, e.hi, limit)
                                                      : AskCollider(*e.collider, Ray{slabs.origin, slabs.direction}, limit);
        return distance ? Report(e, *distance, limit) : limit;
    }
    // A ray along an axis, +1 there (Positive) or -1: the shortest form of
    // the same test.
    template <int Axis, bool Positive>
    [[gnu::always_inline]] float TestAlong(Entry& e, float limit) const {
        if (e.flags & offPath) [[unlikely]] return Test(e, limit);
        float distance;
        if (!detail::FiniteAxisSlabEntry<Axis, Positive>(slabs, e.lo, e.hi, limit, distance)) return limit;
        if ((layers & e.layerBit) == 0) return limit;
        return onHit(e, distance, slabs.origin + slabs.direction * distance, limit);
    }
};
}  // namespace

template <class OnHit>
bool PhysicsWorld::Cast(const Ray& ray, float maxDistance, LayerMask layers, TriggerInteraction triggers,
                        OnHit onHit) const {
    using Entry = detail::BroadPhase::Entry;
    if (!(maxDistance >= 0.0f)) return false;
    Ray unit{ray.origin, ray.direction};
    if (const int axis = detail::AxisOf(ray.direction.x, ray.direction.y, ray.direction.z); axis >= 0) {
        // Divided by its length, it is this.
        unit.direction[axis] = ray.direction[axis] > 0.0f ? 1.0f : -1.0f;
    } else {
        const float length = glm::length(ray.direction);
        if (!(length > 0.0f) || !std::isfinite(length)) return false;
        unit.direction = ray.direction / length;
    }
    const NarrowPhase<OnHit> narrow{detail::SlabRay(unit.origin, unit.direction), layers,
                                    HitsTriggers(triggers, queriesHitTriggers_), onHit};
    auto test = [narrow](Entry& e, float limit) __attribute__((always_inline)) { return narrow.Test(e, limit); };
    if (!Finite(unit.origin)) {
        // No walk from nowhere: every collider is asked, as it would be alone.
        broad_.Refresh();
        for (Collider* c : colliders_) test(broad_.At(c->broadSlot_), maxDistance);
        return true;
    }
    auto along = [&]<int Axis, bool Positive>(std::integral_constant<int, Axis>, std::bool_constant<Positive>) {
        broad_.QueryAlong<Axis>(unit, maxDistance, test, [narrow](Entry& e, float limit) __attribute__((always_inline)) {
            return narrow.template TestAlong<Axis, Positive>(e, limit);
        });
    };
    const int axis = narrow.slabs.along;
    const bool positive = axis >= 0 && unit.direction[axis] > 0.0f;
    if (axis >= 0) AlongAxis(axis, positive, along);
    else broad_.Query(unit, maxDistance, test, test);
    return true;
}

namespace {
// What RaycastAll keeps, asked of the entry and its reported object: every
// hit ...
struct KeepEvery {
    static constexpr bool kFilters = false;
    [[gnu::always_inline]] bool operator()(const detail::BroadPhase::Entry& /*e*/,
                                           const SceneObject& /*object*/) const {
        return true;
    }
};
// ... or the hits on objects of some tags: a test of the tag's bit kept in
// the entry (the set names the tags that share a bit). It costs less than
// the box test, so the walk asks it first.
struct KeepTagged {
    static constexpr bool kFilters = true;
    std::uint64_t bits;
    const TagSet* tags;
    [[gnu::always_inline]] bool operator()(const detail::BroadPhase::Entry& e, const SceneObject& object) const {
        if (((bits >> e.reportedTag) & 1) == 0) [[likely]] return false;
        return e.reportedTag != TagTable::kOwnBits || tags->Matches(object);
    }
};
// A direction along the axis, `d` there, with `b` and `c` on the other axes
// in axis order after it.
template <int Axis>
[[gnu::always_inline]] inline Vec3 AxisDirection(float d, float b, float c) {
    if constexpr (Axis == 0) return Vec3(d, b, c);
    else if constexpr (Axis == 1) return Vec3(c, d, b);
    else return Vec3(b, c, d);
}
}  // namespace

template <int Axis, bool Positive, class Keep>
bool PhysicsWorld::RaycastAllAlong(float x, float y, float z, float b, float c, float maxDistance, LayerMask layers,
                                   bool hitTriggers, Keep keep, std::vector<RaycastHit>& out) const {
    using Entry = detail::BroadPhase::Entry;
    // The visitors hold the ray and the query by value: copies whose
    // addresses are never given away, which the hits' stores cannot reach,
    // so they stay in registers along the walk. Each is made from the
    // scalars, not copied from another visitor: a copy reads back in wide
    // loads what was just stored a float at a time, and waits for it.
    const float d = Positive ? 1.0f : -1.0f;
    const std::uint8_t offPath = Entry::kInexact | (hitTriggers ? 0 : Entry::kTrigger);
    // No rigid body is made or freed and no tag set during the cast.
    const std::uint32_t epoch = RigidBody::Epoch();
    const std::uint32_t tagEpoch = TagTable::Epoch();
    auto report = [](std::vector<RaycastHit>& hits, Vec3 origin, Vec3 direction, std::uint32_t epoch, Entry& e,
                     float distance) __attribute__((always_inline)) {
        // (A filter was asked before the box test.)
        SceneObject& object = Reported(e, epoch);
        // origin + direction * distance, with the axis's product (by +1 or
        // -1, exact) left out.
        Vec3 point = origin + direction * distance;
        point[Axis] = origin[Axis] + (Positive ? distance : -distance);
        hits.push_back({distance, point, e.collider, &object});
    };
    // Whether a filter keeps the entry's hits: asked first, it costs less than
    // the box test.
    auto kept = [](const Keep& keep, Entry& e, std::uint32_t epoch,
                   std::uint32_t tagEpoch) __attribute__((always_inline)) {
        if constexpr (Keep::kFilters) return keep(e, ReportedWithTag(e, epoch, tagEpoch));
        (void)keep, (void)e, (void)epoch, (void)tagEpoch;
        return true;
    };
    // Any entry, as NarrowPhase::Test has it.
    auto test = [x, y, z, b, c, d, maxDistance, layers, hitTriggers, epoch, tagEpoch, keep, &out, report,
                 kept](Entry& e) {
        if (!kept(keep, e, epoch, tagEpoch)) return;
        const Vec3 origin(x, y, z);
        const Vec3 direction = AxisDirection<Axis>(d, b, c);
        const std::optional<float> distance =
            e.Exact() ? detail::SlabEntry(detail::SlabRay(origin, direction), e.lo, e.hi, maxDistance)
                      : AskCollider(*e.collider, Ray{origin, direction}, maxDistance);
        if (distance && (layers & e.layerBit) != 0 && (hitTriggers || !e.Trigger()))
            report(out, origin, direction, epoch, e, *distance);
    };
    // A grid entry on the shortest path, as NarrowPhase::TestAlong has it
    // (FiniteAxisSlabEntry); the walk gives the others to `test`.
    auto testAlong = [x, y, z, b, c, d, maxDistance, layers, epoch, tagEpoch, keep, &out, report,
                      kept](Entry& e) __attribute__((always_inline)) {
        constexpr int kB = (Axis + 1) % 3;
        constexpr int kC = (Axis + 2) % 3;
        if (!kept(keep, e, epoch, tagEpoch)) return;
        const Vec3 origin(x, y, z);
        if (origin[kB] < e.lo[kB] || origin[kB] > e.hi[kB] || origin[kC] < e.lo[kC] || origin[kC] > e.hi[kC]) return;
        const float distance = Positive ? e.lo[Axis] - origin[Axis] : -(e.hi[Axis] - origin[Axis]);
        if (distance >= 0.0f && distance <= maxDistance && (layers & e.layerBit) != 0)
            report(out, origin, AxisDirection<Axis>(d, b, c), epoch, e, distance);
    };
    return broad_.QueryEveryAlong<Axis>(Vec3(x, y, z), d, maxDistance, offPath, test, testAlong);
}

template <class Keep>
std::size_t PhysicsWorld::CollectHits(const Ray& ray, float maxDistance, std::vector<RaycastHit>& out,
                                      LayerMask layers, TriggerInteraction triggers, Keep keep) const {
    out.clear();
    // A ray along an axis (a slide's) takes a walk of its own, set up
    // without the general case's steps. Its floats are read one at a time:
    // a wider load of what the caller has just stored a float at a time
    // would wait for the stores.
    const float x = ray.origin.x;
    const float y = ray.origin.y;
    const float z = ray.origin.z;
    const float dx = ray.direction.x;
    const float dy = ray.direction.y;
    const float dz = ray.direction.z;
    const int axis = detail::AxisOf(dx, dy, dz);
    if (axis >= 0 && maxDistance >= 0.0f && std::isfinite(x) && std::isfinite(y) && std::isfinite(z)) {
        const bool hitTriggers = HitsTriggers(triggers, queriesHitTriggers_);
        // The direction's other two components, in axis order after it.
        const float b = axis == 0 ? dy : (axis == 1 ? dz : dx);
        const float c = axis == 0 ? dz : (axis == 1 ? dx : dy);
        auto along = [&]<int Axis, bool Positive>(std::integral_constant<int, Axis>, std::bool_constant<Positive>) {
            return RaycastAllAlong<Axis, Positive>(x, y, z, b, c, maxDistance, layers, hitTriggers, keep, out);
        };
        const bool done = AlongAxis(axis, (axis == 0 ? dx : (axis == 1 ? dy : dz)) > 0.0f, along);
        if (done) return out.size();
    }
    // No rigid body is made or freed and no tag set during the cast.
    const std::uint32_t epoch = RigidBody::Epoch();
    const std::uint32_t tagEpoch = TagTable::Epoch();
    std::vector<RaycastHit>* hits = &out;
    Cast(ray, maxDistance, layers, triggers,
         [hits, epoch, tagEpoch, keep](detail::BroadPhase::Entry& e, float distance, Vec3 point, float limit)
             __attribute__((always_inline)) {
                 SceneObject& object =
                     Keep::kFilters ? ReportedWithTag(e, epoch, tagEpoch) : Reported(e, epoch);
                 if (keep(e, object)) hits->push_back({distance, point, e.collider, &object});
                 return limit;
             });
    return out.size();
}

std::size_t PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, std::vector<RaycastHit>& out,
                                     LayerMask layers, TriggerInteraction triggers) const {
    return CollectHits(ray, maxDistance, out, layers, triggers, KeepEvery{});
}

std::size_t PhysicsWorld::RaycastAllTagged(const Ray& ray, float maxDistance, const TagSet& tags,
                                           std::vector<RaycastHit>& out, LayerMask layers,
                                           TriggerInteraction triggers) const {
    return CollectHits(ray, maxDistance, out, layers, triggers, KeepTagged{tags.Bits(), &tags});
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, LayerMask layers,
                                                 TriggerInteraction triggers) const {
    std::vector<RaycastHit> hits;
    RaycastAll(ray, maxDistance, hits, layers, triggers);
    return hits;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance, LayerMask layers,
                                                TriggerInteraction triggers) const {
    struct Nearest {
        detail::BroadPhase::Entry* entry = nullptr;
        float distance = 0.0f;
        Vec3 point{0.0f};
    } nearest;
    Nearest* found = &nearest;
    Cast(ray, maxDistance, layers, triggers,
         [found](detail::BroadPhase::Entry& e, float distance, Vec3 point, float limit)
             __attribute__((always_inline)) {
                 if (found->entry && distance >= found->distance) return limit;
                 *found = {&e, distance, point};
                 return distance;  // nothing farther is wanted
             });
    if (!nearest.entry) return std::nullopt;
    return RaycastHit{nearest.distance, nearest.point, nearest.entry->collider,
                      &Reported(*nearest.entry, RigidBody::Epoch())};
}

// --- trigger contacts ---------------------------------------------------------

// The order contacts are kept in: by (first, second) identity.
bool PhysicsWorld::ContactBefore(const Contact& x, const Contact& y) {
    return x.firstId != y.firstId ? x.firstId < y.firstId : x.secondId < y.secondId;
}

void PhysicsWorld::FindOverlaps(std::vector<Contact>& out) {
    out.clear();
    // Every contact has a trigger: a board without one (the usual case)
    // takes no box of its colliders.
    if (triggers_ == 0) return;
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
