/*
 * Forwards each text to the log of the host that is current at the call, so a host must be current
 * before anything is logged.
 */
#include "framework/core/debug_logger.h"

#include "host/host.h"

namespace Lumfield::Ostrel::Common::Core {

void DebugLogger::WriteInfo(std::string_view text) { host::Host::Current().GetLog().Info(text); }

void DebugLogger::Warning(std::string_view text) { host::Host::Current().GetLog().Warning(text); }

void DebugLogger::Error(std::string_view text) { host::Host::Current().GetLog().Error(text); }

}  // namespace Lumfield::Ostrel::Common::Core
