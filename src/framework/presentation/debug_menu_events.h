#pragma once

#include "framework/presentation/debug_menu.h"
#include "framework/utility/object_summary.h"
#include "host/core/ref.h"

namespace Lumfield::Ostrel::Common {

// Announces that a debug menu was created (and is open).
class DebugMenuOpenedEvent {
public:
    explicit DebugMenuOpenedEvent(Common::DebugMenu* debugMenu) : debugMenu_(debugMenu) {}

    // The menu that opened; nullptr once it has been destroyed.
    Common::DebugMenu* DebugMenu() const { return debugMenu_.Get(); }

    void ListMembers(Utility::MemberListing& listing) const { listing.Field("DebugMenu", debugMenu_); }

private:
    host::Ref<Common::DebugMenu> debugMenu_;
};

// Announces that a debug menu is being destroyed (closed or unloaded).
class DebugMenuClosedEvent {
public:
    explicit DebugMenuClosedEvent(Common::DebugMenu* debugMenu) : debugMenu_(debugMenu) {}

    // The menu that closed; still alive while the event is emitted.
    Common::DebugMenu* DebugMenu() const { return debugMenu_.Get(); }

    void ListMembers(Utility::MemberListing& listing) const { listing.Field("DebugMenu", debugMenu_); }

private:
    host::Ref<Common::DebugMenu> debugMenu_;
};

}  // namespace Lumfield::Ostrel::Common
