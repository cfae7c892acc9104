#pragma once

#include "framework/input/i_single_pointer_runner_input_listener.h"
#include "framework/input/single_pointer_input_handler.h"
#include "host/core/listener_list.h"
#include "host/core/object_listener.h"

namespace host {
class TypeDescription;
}

namespace Lumfield::Ostrel::Common::Input {

// Reports one pointer's drag continuously, as the distance from the press in
// inches of screen. Listeners are told from the last added to the first
// (host::ListenerList); a listener joining or leaving during a touch through
// AddListener or RemoveListener is told of its start or end, one leaving
// through its connection is told nothing (it is going away). A touch ended
// by disabling the handler reports the last drag again: it moves nothing.
class SinglePointerRunnerInputHandler : public SinglePointerInputHandler {
public:
    static const host::TypeDescription& Describe();
    void AddListener(ISinglePointerRunnerInputListener* listener);
    void RemoveListener(ISinglePointerRunnerInputListener* listener);
    // AddListener, and the listener stays for as long as the connection does.
    host::Connection Connect(ISinglePointerRunnerInputListener* listener);
    std::size_t ListenerCount() const { return _listeners.Count(); }

protected:
    void OnSinglePointerDown(const host::PointerEventData& eventData) override;
    void OnSinglePointerDrag(const host::PointerEventData& eventData) override;
    void OnSinglePointerUp(const host::PointerEventData& eventData) override;

private:
    host::Vec2 CalculateCumulativeDrag(const host::PointerEventData& eventData);
    // Calls `tell(listener)` for every listener, from the last added.
    template <class Tell>
    void TellListeners(Tell&& tell);

    host::ListenerList<host::ObjectListener<ISinglePointerRunnerInputListener>> _listeners;
    // The drag last reported in this touch.
    host::Vec2 _lastDrag{0.0f};
};

}  // namespace Lumfield::Ostrel::Common::Input
