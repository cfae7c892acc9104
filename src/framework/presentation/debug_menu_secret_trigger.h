#pragma once

#include <cstdint>
#include <deque>
#include <string_view>

#include "host/assets/enum_table.h"
#include "host/core/connection.h"
#include "host/math.h"
#include "host/scene/component.h"

namespace host {
class Host;
class Object;
class SceneObject;
class TypeDescription;
}  // namespace host

namespace Lumfield::Ostrel::Common {

class DebugMenuOpenedEvent;
class DebugMenuClosedEvent;

// The hidden way into the debug menu: clickCount taps of the primary
// pointer closer than radius pixels to one screen corner, each counted for
// duration seconds of unscaled time (so it works while the game is paused),
// create the menu from the "DebugMenuOverride" resource, or the
// "DebugMenu" resource when there is no override. Taps elsewhere neither
// count nor reset the count. A frame's tap is counted before that frame's
// expired taps are dropped, so the window is duration plus at most a frame.
//
// The trigger survives scene loads and counts nothing while any debug menu
// exists (a menu's creation disables it, its destruction enables it).
class DebugMenuSecretTrigger : public host::Component {
public:
    enum class Pivot : std::int32_t { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

    // Authored: "pivot", "radius", "clickCount", "duration".
    static const host::TypeDescription& Describe();

    DebugMenuSecretTrigger() = default;
    DebugMenuSecretTrigger(Pivot pivot, float radius, std::int32_t clickCount, float duration)
        : pivot(pivot), radius(radius), clickCount(clickCount), duration(duration) {}

    // The start-up hook, for the application to call once after the first
    // scene has loaded: in development builds and inside the authoring tool
    // it creates one copy of the "DebugMenuSecretTrigger" resource and
    // returns its object; release builds create nothing (nullptr).
    static host::SceneObject* CreateAtStartup(host::Host& host);

    // Taps counted now, oldest first (unscaled times).
    const std::deque<float>& ClickTimers() const { return _clickTimers; }

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void OnDebugMenuOpened(host::Object* sender, DebugMenuOpenedEvent e);
    void OnDebugMenuClosed(host::Object* sender, DebugMenuClosedEvent e);
    host::Vec2 CornerPoint() const;
    void OpenDebugMenu();

    Pivot pivot = Pivot::TopLeft;
    float radius = 100.0f;
    std::int32_t clickCount = 5;
    float duration = 2.0f;
    std::deque<float> _clickTimers;
    // Held from creation to destruction (the trigger disables itself while
    // a menu exists, yet must still hear it close).
    host::Connection _menuOpened;
    host::Connection _menuClosed;
};

HOST_ENUM_NAMES(DebugMenuSecretTrigger::Pivot, TopLeft, TopRight, BottomLeft, BottomRight)

}  // namespace Lumfield::Ostrel::Common
