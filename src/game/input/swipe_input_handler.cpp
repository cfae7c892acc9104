/*
 * Reports the first drag event of a touch that DetectSwipe accepts, then stays silent until the
 * pointer goes up. The press stores the pivot, each drag is measured from it, and _isSameDrag
 * carries the state between the pointer callbacks.
 */
#include "game/input/swipe_input_handler.h"
#include "host/assets/describe.h"

#include "game/gameplay/game_config.h"
#include "game/input/swipe_detection.h"

namespace NumberCubes {

void SwipeInputHandler::AddListener(ISwipeInputListener* listener) { _listeners.Add(host::ObjectListener(listener)); }

void SwipeInputHandler::RemoveListener(ISwipeInputListener* listener) { _listeners.RemoveFirst(host::ObjectListener(listener)); }

host::Connection SwipeInputHandler::Connect(ISwipeInputListener* listener) {
    return _listeners.Connect(host::ObjectListener(listener));
}

// Looked up again for each drag event tested, with no copy kept here.
float SwipeInputHandler::minSwipeInInch() const { return GameConfig::Instance().SwipeThresholdInInch; }

void SwipeInputHandler::OnSinglePointerDown(const host::PointerEventData& eventData) {
    _pivot = eventData.pressPosition;
}

void SwipeInputHandler::OnSinglePointerDrag(const host::PointerEventData& eventData) {
    if (_isSameDrag) return;
    const std::optional<host::Vec2> direction =
        DetectSwipe(_pivot, eventData.position, ScreenDensity(), minSwipeInInch());
    if (!direction) return;
    // Set before the listeners run, so a drag event arriving during a callback cannot report the
    // same swipe twice.
    _isSameDrag = true;
    _listeners.ForEach<host::CallOrder::LastToFirst>([&](const host::ObjectListener<ISwipeInputListener>& entry) {
        if (ISwipeInputListener* listener = entry.Get()) listener->OnSwipe(*direction);
    });
}

// Without this reset, touches after the first swipe would report nothing.
void SwipeInputHandler::OnSinglePointerUp(const host::PointerEventData& /*eventData*/) { _isSameDrag = false; }

const host::TypeDescription& SwipeInputHandler::Describe() {
    static const host::TypeDescription type = host::DescribeType<SwipeInputHandler>("SwipeInputHandler").Build();
    return type;
}

}  // namespace NumberCubes
