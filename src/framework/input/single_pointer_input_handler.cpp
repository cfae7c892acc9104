/*
 * Narrows the host's pointer events to one followed pointer and forwards that pointer's events to
 * the subclass hooks. A press claims `_pointerId`, later events pass only if their id matches, and
 * the release frees it. Disabling runs through the same release path, so subclasses end a touch in
 * one place.
 */
#include "framework/input/single_pointer_input_handler.h"

#include <fmt/format.h>

#include "framework/input/screen_density.h"
#include "framework/utility/formatted_name.h"
#include "host/host.h"

namespace Lumfield::Ostrel::Common::Input {

void SinglePointerInputHandler::OnPointerDown(const host::PointerEventData& eventData) {
    if (_pointerId != NullPointerID) return;
    _pointerId = eventData.pointerId;
    OnSinglePointerDown(eventData);
}

void SinglePointerInputHandler::OnDrag(const host::PointerEventData& eventData) {
    if (eventData.pointerId != _pointerId) return;
    OnSinglePointerDrag(eventData);
}

void SinglePointerInputHandler::OnPointerUp(const host::PointerEventData& eventData) {
    if (eventData.pointerId != _pointerId) return;
    // Cleared before the hook runs, so `Input()` is already false inside `OnSinglePointerUp`.
    _pointerId = NullPointerID;
    OnSinglePointerUp(eventData);
}

void SinglePointerInputHandler::OnDisable() {
    if (_pointerId == NullPointerID) return;
    host::PointerEventData release = GetHost().Input().NewPointerEventData();
    // Without the held id, `OnPointerUp` would drop this record as another pointer's.
    release.pointerId = _pointerId;
    _releasingOnDisable = true;
    struct ResetFlag {
        bool& flag;
        // Runs even when the release hook throws, so a later real release is not mistaken for this
        // one.
        ~ResetFlag() { flag = false; }
    } reset{_releasingOnDisable};
    OnPointerUp(release);
}

namespace {
// Said once per run, whichever handler asks first.
struct DensityWarning {
    bool given = false;
};
}  // namespace

float SinglePointerInputHandler::ScreenDensity() {
    const float reported = GetHost().Input().GetScreen().Dpi();
    const float usable = UsableScreenDensity(reported);
    bool& warned = GetHost().PerRun().Get<DensityWarning>().given;
    // A NaN reading also differs from the fallback and warns; a genuine 160 does not.
    if (usable != reported && !warned) {
        warned = true;
        GetHost().Log().Warning(fmt::format("{}: the screen reports no usable density ({} dpi); assuming {} dpi",
                                               Utility::Extensions::GetFormattedName(typeid(*this)), reported,
                                               kFallbackScreenDensity));
    }
    return usable;
}

}  // namespace Lumfield::Ostrel::Common::Input
