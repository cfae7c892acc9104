#pragma once

#include "host/input/pointer_event_data.h"

namespace host {

// Interfaces a component implements to receive pointer events. The handler
// of each kind is the nearest object, from the object under the pointer at
// the press up through its parents, with an enabled component implementing
// it; every such enabled component on that object is called, in the order
// they were added. All handlers are chosen at the press: drags and the
// release go to them wherever the pointer is by then.

class IPointerDownHandler {
public:
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;

protected:
    ~IPointerDownHandler() = default;
};

// Every move of a held pointer, until its release.
class IDragHandler {
public:
    virtual void OnDrag(const PointerEventData& eventData) = 0;

protected:
    ~IDragHandler() = default;
};

class IPointerUpHandler {
public:
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;

protected:
    ~IPointerUpHandler() = default;
};

// After the release, when it lands on the same click handler as the press.
class IPointerClickHandler {
public:
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;

protected:
    ~IPointerClickHandler() = default;
};

// A turn of the scroll wheel over the object (eventData.scrollDelta).
class IScrollHandler {
public:
    virtual void OnScroll(const PointerEventData& eventData) = 0;

protected:
    ~IScrollHandler() = default;
};

}  // namespace host
