/*
 * Writes the log entry for an exception caught in a callback; typeid on the reference yields the
 * component's runtime type, not Component.
 */
#include "host/scene/callback_guard.h"

#include <typeinfo>

#include <fmt/format.h>

#include "host/core/type_name.h"
#include "host/log/log.h"
#include "host/scene/component.h"

namespace host {

void CallbackGuard::LogFailure(Component& component, const char* callbackName, const char* what) {
    log_.Error(fmt::format("{}.{} on '{}' threw: {}", SimpleTypeName(typeid(component)), callbackName,
                           component.ObjectName(), what));
}

}  // namespace host
