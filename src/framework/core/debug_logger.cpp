/*
 * Looks up the current host on each call and passes the text to its log at the matching level.
 */
#include "framework/core/debug_logger.h"

#include "host/host.h"

namespace Lumfield::Ostrel::Common::Core {

void DebugLogger::WriteInfo(std::string_view text) { host::Host::Current().Log().Info(text); }

void DebugLogger::Warning(std::string_view text) { host::Host::Current().Log().Warning(text); }

void DebugLogger::Error(std::string_view text) { host::Host::Current().Log().Error(text); }

}  // namespace Lumfield::Ostrel::Common::Core
