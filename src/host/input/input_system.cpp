/*
 * Turns queued pointer, key and scroll input into handler calls and per-frame state that can be
 * polled. Queuing only appends to lists; RouteEvents later drains them in a fixed order: pointer
 * events, then keys, then scrolls. A press looks up the object under the point, picks one target
 * per handler kind from it and its parents, and stores them in a held-pointer record that later
 * moves and the release reuse. Handler calls go through the host's callback guard, and targets are
 * kept as Ref because handlers may change the scene between events.
 */
#include "host/input/input_system.h"

#include <algorithm>

#include "host/host.h"
#include "host/input/pointer_handlers.h"
#include "host/physics/collider.h"
#include "host/render/camera.h"
#include "host/ui/canvas.h"
#include "host/ui/widget_raycast.h"

namespace host {

namespace {

// Handler interfaces are not bases of Component, so the dynamic_cast goes across to a sibling base
// of the concrete component and yields null when it lacks the interface.
template <class Handler>
bool HasHandler(const SceneObject& object) {
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        Component& c = object.ComponentAt(i);
        if (c.IsActiveAndEnabled() && dynamic_cast<Handler*>(&c)) return true;
    }
    return false;
}

// The nearest object from `start` upwards with an enabled handler.
template <class Handler>
Ref<SceneObject> FindHandlerObject(SceneObject* start) {
    for (SceneObject* o = start; o; o = o->Parent())
        if (o->ActiveInHierarchy() && HasHandler<Handler>(*o)) return Ref<SceneObject>(o);
    return {};
}

// Calls every enabled handler on the target, in the order they were added.
template <class Handler, class Call>
void Dispatch(Host& host, const Ref<SceneObject>& target, const char* callbackName, Call&& call) {
    SceneObject* object = target.Get();
    if (!object || !object->ActiveInHierarchy()) return;
    // Receivers are gathered before the first call, since a handler may add or remove components
    // and shift the indices. Whether each is enabled is tested only just before its call, so an
    // earlier handler can still switch a later one off or on.
    std::vector<Ref<Component>> receivers;
    for (std::size_t i = 0; i < object->ComponentCount(); ++i) {
        Component& c = object->ComponentAt(i);
        if (dynamic_cast<Handler*>(&c)) receivers.emplace_back(&c);
    }
    for (const Ref<Component>& ref : receivers) {
        Component* c = ref.Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        host.InvokeCallback(*c, callbackName, [&] { call(*dynamic_cast<Handler*>(c)); });
    }
}

}  // namespace

InputSystem::InputSystem(Host& host) : host_(host) {}

InputSystem::~InputSystem() {
    // Components that outlive the event system must not reach back into it.
    for (Camera* c : cameras_) c->input_ = nullptr;
    for (TouchRaycaster* r : raycasters_) r->input_ = nullptr;
}

void InputSystem::PressPointer(int pointerId, Vec2 position) {
    QueueEvent({PointerEventType::Press, pointerId, position});
}

void InputSystem::MovePointer(int pointerId, Vec2 position) {
    QueueEvent({PointerEventType::Move, pointerId, position});
}

void InputSystem::ReleasePointer(int pointerId, Vec2 position) {
    QueueEvent({PointerEventType::Release, pointerId, position});
}

void InputSystem::QueueEvent(const PointerEvent& event) { queue_.push_back(event); }

bool InputSystem::IsPointerHeld(int pointerId) const {
    return std::any_of(pointers_.begin(), pointers_.end(),
                       [&](const HeldPointer& p) { return p.data.pointerId == pointerId; });
}

// The result points into pointers_, so it must not be kept across a press or release, which may
// move the elements.
InputSystem::HeldPointer* InputSystem::Find(int pointerId) {
    for (HeldPointer& p : pointers_)
        if (p.data.pointerId == pointerId) return &p;
    return nullptr;
}

void InputSystem::RouteEvents() {
    // Cleared only here, so a press and release routed in the same batch still leave the flag true
    // until the next input phase.
    primaryWentDown_ = false;
    // Events that handlers queue now belong to the next frame.
    routing_.clear();
    routing_.swap(queue_);
    for (const PointerEvent& event : routing_) {
        if (observer_) observer_(event);
        switch (event.type) {
            case PointerEventType::Press: Press(event); break;
            case PointerEventType::Move: Move(event); break;
            case PointerEventType::Release: Release(event); break;
        }
    }
    routing_.clear();

    // Each flag lasts for one input phase, and the same key queued twice sets it once.
    for (bool& down : keysDown_) down = false;
    for (Key key : keyQueue_) keysDown_[static_cast<int>(key)] = true;
    keyQueue_.clear();

    std::vector<ScrollEvent> scrolls;
    // Swapped into a local list so that a scroll queued by an OnScroll handler waits for the next
    // frame.
    scrolls.swap(scrollQueue_);
    for (const ScrollEvent& scroll : scrolls) {
        PointerEventData data = NewPointerEventData();
        data.position = scroll.position;
        data.pressPosition = scroll.position;
        data.scrollDelta = scroll.notches;
        const Ref<SceneObject> target = FindHandlerObject<IScrollHandler>(ObjectUnder(scroll.position));
        data.pressObject = target;
        Dispatch<IScrollHandler>(host_, target, "OnScroll", [&](IScrollHandler& h) { h.OnScroll(data); });
    }
}

SceneObject* InputSystem::ObjectUnder(Vec2 position) const {
    // A widget hides whatever collider lies behind it, even if neither it nor its parents handle
    // the event.
    if (SceneObject* widget = FindWidgetAt(host_, position)) return widget;
    const Camera* camera = Camera::Main(host_);
    if (!camera) return nullptr;
    const Ray ray = camera->ScreenPointToRay(position);
    // The ray is only as long as the depth between the clip planes: near 1 and far 100 give 99.
    const auto hit = host_.Physics().Raycast(ray, camera->FarClip() - camera->NearClip());
    return hit ? &hit->collider->GetSceneObject() : nullptr;
}

void InputSystem::Press(const PointerEvent& event) {
    if (Find(event.pointerId)) {
        Move(event);
        return;
    }
    SceneObject* under = ObjectUnder(event.position);
    HeldPointer held;
    held.data.pointerId = event.pointerId;
    held.data.position = event.position;
    held.data.pressPosition = event.position;
    held.data.pressObject = Ref<SceneObject>(under);
    // Each kind is searched separately, so one press can have its click target on a button and its
    // drag target on a panel further up.
    held.downTarget = FindHandlerObject<IPointerDownHandler>(under);
    held.dragTarget = FindHandlerObject<IDragHandler>(under);
    held.upTarget = FindHandlerObject<IPointerUpHandler>(under);
    held.clickTarget = FindHandlerObject<IPointerClickHandler>(under);
    // Must be read before the push_back below. If pointer 1 goes down while 0 is held, it stays
    // non-primary even after 0 is released; the next primary is a press made when none is held.
    held.primary = pointers_.empty();
    if (held.primary) {
        primaryWentDown_ = true;
        primaryPosition_ = event.position;
    }
    // Listed before the dispatch, so IsPointerHeld is already true inside OnPointerDown.
    pointers_.push_back(held);
    Dispatch<IPointerDownHandler>(host_, held.downTarget, "OnPointerDown",
                                  [&](IPointerDownHandler& h) { h.OnPointerDown(held.data); });
}

void InputSystem::Move(const PointerEvent& event) {
    HeldPointer* found = Find(event.pointerId);
    if (!found) return;
    const Vec2 delta = event.position - found->data.position;
    // An event without movement causes no OnDrag and leaves the stored delta as it was.
    if (delta == Vec2(0.0f)) return;
    found->data.delta = delta;
    found->data.position = event.position;
    if (found->primary) primaryPosition_ = event.position;
    // A copy: handlers must not see the list of held pointers change under them.
    const HeldPointer held = *found;
    Dispatch<IDragHandler>(host_, held.dragTarget, "OnDrag", [&](IDragHandler& h) { h.OnDrag(held.data); });
}

void InputSystem::Release(const PointerEvent& event) {
    auto it = std::find_if(pointers_.begin(), pointers_.end(),
                           [&](const HeldPointer& p) { return p.data.pointerId == event.pointerId; });
    if (it == pointers_.end()) return;
    HeldPointer held = std::move(*it);
    // Removed before any handler runs, so OnPointerUp and OnPointerClick already see this pointer
    // as not held.
    pointers_.erase(it);
    // The last stretch of movement reaches handlers only through this delta, as a release sends no
    // OnDrag: from (10, 10) to (14, 10) it is (4, 0).
    held.data.delta = event.position - held.data.position;
    held.data.position = event.position;
    if (held.primary) primaryPosition_ = event.position;
    // What is under the release is decided before the handlers run.
    const Ref<SceneObject> clickedAt =
        held.clickTarget ? FindHandlerObject<IPointerClickHandler>(ObjectUnder(event.position)) : Ref<SceneObject>();
    Dispatch<IPointerUpHandler>(host_, held.upTarget, "OnPointerUp",
                                [&](IPointerUpHandler& h) { h.OnPointerUp(held.data); });
    // Handler objects are compared, not the objects hit, so pressing one child of a button and
    // releasing over another still clicks it.
    if (held.clickTarget && clickedAt == held.clickTarget)
        Dispatch<IPointerClickHandler>(host_, held.clickTarget, "OnPointerClick",
                                       [&](IPointerClickHandler& h) { h.OnPointerClick(held.data); });
}

}  // namespace host
