#pragma once

#include "framework/input/i_single_pointer_runner_input_listener.h"
#include "framework/input/listener_list.h"
#include "framework/input/single_pointer_input_handler.h"

namespace host {
class TypeDescription;
}

namespace Lumfield::Ostrel::Common::Input {

// Reports one pointer's drag continuously, as the distance from the press in
// inches of screen. Listeners are told from the last added to the first; a
// listener joining or leaving during a touch is told of its start or end.
// Listeners remove themselves before they go.
class SinglePointerRunnerInputHandler : public SinglePointerInputHandler {
public:
    static const host::TypeDescription& Describe();
    void AddListener(ISinglePointerRunnerInputListener* listener);
    void RemoveListener(ISinglePointerRunnerInputListener* listener);

protected:
    void OnSinglePointerDown(const host::PointerEventData& eventData) override;
    void OnSinglePointerDrag(const host::PointerEventData& eventData) override;
    void OnSinglePointerUp(const host::PointerEventData& eventData) override;

private:
    host::Vec2 CalculateCumulativeDrag(const host::PointerEventData& eventData);
    ListenerList<ISinglePointerRunnerInputListener> _listeners;
};

}  // namespace Lumfield::Ostrel::Common::Input
