#pragma once

namespace host {

class Host;
class Log;
class RunState;

// The host the framework's static facades serve (EventBus<T>, the
// singletons' Instance(), DebugLogger...): Host::Current(), bound by the
// host's own lifetime (host.h). These reach its parts for code that must
// not include all of host.h; each throws HostError when no host runs.
RunState& RunningHostState();
Log& RunningHostLog();
bool HasRunningHost();
// The running host's state, or nullptr when no host runs.
RunState* FindRunningHostState();
// The running host, or nullptr (for the singletons' Instance(),
// singleton_slot.h).
Host* FindRunningHost();

}  // namespace host
