/*
 * Converts the followed pointer's screen positions into a drag in inches and passes it to the
 * listeners. Each drag is measured from the press, not the previous event, so listeners receive
 * totals. `_lastDrag` carries the latest total to a release that has no position.
 */
#include "framework/input/single_pointer_runner_input_handler.h"
#include "host/assets/describe.h"

namespace Lumfield::Ostrel::Common::Input {

void SinglePointerRunnerInputHandler::AddListener(ISinglePointerRunnerInputListener* listener) {
    if (Input() && listener) listener->OnInputStart();
    _listeners.Add(host::ObjectListener(listener));
}

void SinglePointerRunnerInputHandler::RemoveListener(ISinglePointerRunnerInputListener* listener) {
    if (Input() && listener) listener->OnInputEnd();
    _listeners.RemoveFirst(host::ObjectListener(listener));
}

host::Connection SinglePointerRunnerInputHandler::Connect(ISinglePointerRunnerInputListener* listener) {
    if (Input() && listener) listener->OnInputStart();
    return _listeners.Connect(host::ObjectListener(listener));
}

template <class Tell>
void SinglePointerRunnerInputHandler::TellListeners(Tell&& tell) {
    _listeners.ForEach<host::CallOrder::LastToFirst>(
        [&](const host::ObjectListener<ISinglePointerRunnerInputListener>& entry) {
            // An entry whose `Get()` gives null is skipped.
            if (ISinglePointerRunnerInputListener* listener = entry.Get()) tell(*listener);
        });
}

host::Vec2 SinglePointerRunnerInputHandler::CalculateCumulativeDrag(const host::PointerEventData& eventData) {
    // At 160 dpi, a pointer pressed at x = 100 and now at x = 420 has dragged 320 / 160 = 2
    // inches.
    return (eventData.position - eventData.pressPosition) / ScreenDensity();
}

void SinglePointerRunnerInputHandler::OnSinglePointerDown(const host::PointerEventData& /*eventData*/) {
    // A touch ended by disabling before it moves then reports zero, not the previous touch's
    // distance.
    _lastDrag = host::Vec2(0.0f);
    TellListeners([](ISinglePointerRunnerInputListener& l) { l.OnInputStart(); });
}

void SinglePointerRunnerInputHandler::OnSinglePointerDrag(const host::PointerEventData& eventData) {
    const host::Vec2 drag = CalculateCumulativeDrag(eventData);
    // Stored before the listeners are told, so a disable during that pass repeats this drag.
    _lastDrag = drag;
    TellListeners([drag](ISinglePointerRunnerInputListener& l) { l.OnDrag(drag); });
}

void SinglePointerRunnerInputHandler::OnSinglePointerUp(const host::PointerEventData& eventData) {
    // The release made when the handler is disabled has no position.
    const host::Vec2 drag = ReleasedByDisable() ? _lastDrag : CalculateCumulativeDrag(eventData);
    // Each listener gets the final position before its end. `Input()` is already false, so one
    // that calls `RemoveListener` from `OnInputEnd` is not told of the end twice.
    TellListeners([drag](ISinglePointerRunnerInputListener& l) {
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
