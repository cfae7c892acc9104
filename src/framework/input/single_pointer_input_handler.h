#pragma once

#include <climits>
#include <cstdint>

#include "host/input/pointer_event_data.h"
#include "host/input/pointer_handlers.h"
#include "host/scene/component.h"

namespace Lumfield::Ostrel::Common::Input {

// Base of components that follow exactly one pointer at a time: the first
// pointer pressed on the object is followed until it is released; every
// other pointer (its drags and its release too) is ignored meanwhile.
// Subclasses see a release for every press: disabling the component while a
// pointer is held ends the touch with an empty event record (positions 0).
class SinglePointerInputHandler : public host::Component,
                                  public host::IPointerDownHandler,
                                  public host::IDragHandler,
                                  public host::IPointerUpHandler {
public:
    static constexpr std::int32_t NullPointerID = INT32_MIN;

    // True while a pointer is held.
    bool Input() const { return _pointerId != NullPointerID; }

    void OnPointerDown(const host::PointerEventData& eventData) final;
    void OnDrag(const host::PointerEventData& eventData) final;
    void OnPointerUp(const host::PointerEventData& eventData) final;

protected:
    SinglePointerInputHandler() = default;

    virtual void OnSinglePointerDown(const host::PointerEventData& eventData) = 0;
    virtual void OnSinglePointerDrag(const host::PointerEventData& eventData) = 0;
    virtual void OnSinglePointerUp(const host::PointerEventData& eventData) = 0;

    // Subclasses that override it call this one too.
    void OnDisable() override;

    // True inside OnSinglePointerUp for the release that disabling makes,
    // whose record has no positions.
    bool ReleasedByDisable() const { return _releasingOnDisable; }

    // The screen's density in dots per inch. When the screen cannot tell
    // (it reports 0), kFallbackScreenDensity (screen_density.h), with one
    // warning per run of the program (every level has handlers of its own).
    float ScreenDensity();

private:
    std::int32_t _pointerId = NullPointerID;
    bool _releasingOnDisable = false;
};

}  // namespace Lumfield::Ostrel::Common::Input
