#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "host/core/ref.h"
#include "host/input/pointer_event_data.h"
#include "host/input/screen.h"
#include "host/math.h"

namespace host {

class Camera;
class Host;
class SceneObject;
class TouchRaycaster;

enum class PointerEventType { Press, Move, Release };

// The keys the game asks about; the platform maps its own keys onto them.
enum class Key { Enter, Space, R };
inline constexpr int kKeyCount = 3;

// One event as the platform reports it (pixels, origin bottom-left).
struct PointerEvent {
    PointerEventType type = PointerEventType::Press;
    int pointerId = 0;
    Vec2 position{0.0f};
};

// The event system: routes queued platform pointer events to handler
// components (pointer_handlers.h) in the input phase of each frame, and
// keeps the screen's facts and per-frame pointer state for polling.
//
// A press goes to the topmost widget under the pointer on a canvas whose
// TouchRaycaster is enabled (ui/widget_raycast.h); when there is none, to the
// nearest collider under the main camera's ray (default ray-cast layers).
// Each pointer is followed on its own, so several can be held at once.
// Events queued during routing wait for the next frame.
class InputSystem {
public:
    explicit InputSystem(Host& host);
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // Frame loop: routes every event queued so far, in order.
    void RouteEvents();

    // --- the platform (or a test) queues events ---------------------------
    // A press of a pointer that is already held counts as a move; a move or
    // release of a pointer that is not held is ignored.
    void PressPointer(int pointerId, Vec2 position);
    void MovePointer(int pointerId, Vec2 position);
    void ReleasePointer(int pointerId, Vec2 position);
    void QueueEvent(const PointerEvent& event);
    std::size_t QueuedEventCount() const { return queue_.size(); }
    // A key going down (a repeat is no new press); seen in the next input phase.
    void PressKey(Key key) { keyQueue_.push_back(key); }
    // A turn of the scroll wheel over a screen point, in notches (y > 0:
    // away from the user). Routed, in the input phase after the pointer
    // events, to the scroll handler of the object under the point.
    void Scroll(Vec2 position, Vec2 notches) { scrollQueue_.push_back({position, notches}); }

    // Called with every event as it is routed, before its handlers (input
    // recording); an empty function removes the observer.
    using RoutingObserver = std::function<void(const PointerEvent&)>;
    void SetRoutingObserver(RoutingObserver observer) { observer_ = std::move(observer); }

    // --- polling ------------------------------------------------------------
    // The primary pointer is the one pressed while no other was held.
    // True when it went down during this frame's input phase.
    bool PrimaryPointerWentDown() const { return primaryWentDown_; }
    // Where the primary pointer is, or was last.
    Vec2 PrimaryPointerPosition() const { return primaryPosition_; }
    bool IsPointerHeld(int pointerId) const;
    // True when the key went down during this frame's input phase.
    bool KeyWentDown(Key key) const { return keysDown_[static_cast<int>(key)]; }
    std::size_t HeldPointerCount() const { return pointers_.size(); }

    // A new, empty record for this event system.
    PointerEventData NewPointerEventData() const { return PointerEventData{}; }

    Screen& GetScreen() { return screen_; }
    const Screen& GetScreen() const { return screen_; }

    // What turns screen points into objects: the cameras and the touch
    // ray-casters that are enabled on active objects, earliest enabled first.
    const std::vector<Camera*>& Cameras() const { return cameras_; }
    const std::vector<TouchRaycaster*>& TouchRaycasters() const { return raycasters_; }

    Host& GetHost() const { return host_; }

private:
    friend class Camera;
    friend class TouchRaycaster;
    template <class T>
    static void Unlist(std::vector<T*>& list, T& item) {
        for (auto it = list.begin(); it != list.end(); ++it)
            if (*it == &item) {
                list.erase(it);
                return;
            }
    }

    struct HeldPointer {
        PointerEventData data;
        Ref<SceneObject> downTarget, dragTarget, upTarget, clickTarget;
        bool primary = false;
    };
    HeldPointer* Find(int pointerId);
    void Press(const PointerEvent& event);
    void Move(const PointerEvent& event);
    void Release(const PointerEvent& event);
    SceneObject* ObjectUnder(Vec2 position) const;

    Host& host_;
    Screen screen_;
    std::vector<PointerEvent> queue_;
    std::vector<PointerEvent> routing_;
    std::vector<HeldPointer> pointers_;
    std::vector<Camera*> cameras_;
    std::vector<TouchRaycaster*> raycasters_;
    struct ScrollEvent {
        Vec2 position;
        Vec2 notches;
    };
    std::vector<Key> keyQueue_;
    std::vector<ScrollEvent> scrollQueue_;
    bool keysDown_[kKeyCount] = {};
    bool primaryWentDown_ = false;
    Vec2 primaryPosition_{0.0f};
    RoutingObserver observer_;
};

}  // namespace host
