#include "framework/input/single_pointer_runner_input_handler.h"
#include "host/assets/describe.h"

#include <algorithm>

namespace Lumfield::Ostrel::Common::Input {

template <class Call>
void SinglePointerRunnerInputHandler::ForEachListener(Call&& call) {
    for (std::size_t i = _listeners.size(); i-- > 0;) {
        if (i >= _listeners.size()) continue;  // a listener removed others
        if (ISinglePointerRunnerInputListener* listener = _listeners[i]) call(*listener);
    }
}

void SinglePointerRunnerInputHandler::AddListener(ISinglePointerRunnerInputListener* listener) {
    if (Input() && listener) listener->OnInputStart();
    _listeners.push_back(listener);
}

void SinglePointerRunnerInputHandler::RemoveListener(ISinglePointerRunnerInputListener* listener) {
    if (Input() && listener) listener->OnInputEnd();
    if (const auto it = std::find(_listeners.begin(), _listeners.end(), listener); it != _listeners.end())
        _listeners.erase(it);
}

host::Vec2 SinglePointerRunnerInputHandler::CalculateCumulativeDrag(const host::PointerEventData& eventData) {
    return (eventData.position - eventData.pressPosition) / ScreenDensity();
}

void SinglePointerRunnerInputHandler::OnSinglePointerDown(const host::PointerEventData& /*eventData*/) {
    ForEachListener([](ISinglePointerRunnerInputListener& l) { l.OnInputStart(); });
}

void SinglePointerRunnerInputHandler::OnSinglePointerDrag(const host::PointerEventData& eventData) {
    const host::Vec2 drag = CalculateCumulativeDrag(eventData);
    ForEachListener([drag](ISinglePointerRunnerInputListener& l) { l.OnDrag(drag); });
}

void SinglePointerRunnerInputHandler::OnSinglePointerUp(const host::PointerEventData& eventData) {
    const host::Vec2 drag = CalculateCumulativeDrag(eventData);
    ForEachListener([drag](ISinglePointerRunnerInputListener& l) {
        l.OnDrag(drag);
        l.OnInputEnd();
    });
}

const host::TypeDescription& SinglePointerRunnerInputHandler::Describe() {
    static const host::TypeDescription type =
        host::DescribeType<SinglePointerRunnerInputHandler>("SinglePointerRunnerInputHandler").Build();
    return type;
}

}  // namespace Lumfield::Ostrel::Common::Input

HOST_REGISTER_TYPE(Lumfield::Ostrel::Common::Input::SinglePointerRunnerInputHandler)
