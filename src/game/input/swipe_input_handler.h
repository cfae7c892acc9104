#pragma once

#include "framework/input/single_pointer_input_handler.h"
#include "game/input/i_swipe_input_listener.h"
#include "host/core/listener_list.h"
#include "host/core/object_listener.h"

namespace host {
class TypeDescription;
}

namespace NumberCubes {

// Turns a drag into at most one swipe per touch: a unit step along the
// screen's horizontal or vertical axis, as soon as the drag from the press
// point passes GameConfig's SwipeThresholdInInch. Listeners hear it from the
// last added to the first (host::ListenerList); a destroyed listener is never
// called.
class SwipeInputHandler : public Lumfield::Ostrel::Common::Input::SinglePointerInputHandler {
public:
    static const host::TypeDescription& Describe();
    // A listener added twice is called twice.
    void AddListener(ISwipeInputListener* listener);
    // Removes the first occurrence.
    void RemoveListener(ISwipeInputListener* listener);
    // AddListener, and the listener stays for as long as the connection does.
    host::Connection Connect(ISwipeInputListener* listener);
    std::size_t ListenerCount() const { return _listeners.Count(); }

protected:
    void OnSinglePointerDown(const host::PointerEventData& eventData) override;
    void OnSinglePointerDrag(const host::PointerEventData& eventData) override;
    void OnSinglePointerUp(const host::PointerEventData& eventData) override;

private:
    float minSwipeInInch() const;

    host::ListenerList<host::ObjectListener<ISwipeInputListener>> _listeners;
    host::Vec2 _pivot{0.0f};
    bool _isSameDrag = false;
};

}  // namespace NumberCubes
