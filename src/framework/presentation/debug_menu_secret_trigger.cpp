/*
 * Opens the debug menu once enough taps of the primary pointer land near one screen corner in a
 * short time. Each update turns a nearby tap into a time stamp in a queue, and a queue that
 * reaches clickCount entries creates the menu from a template. Trigger and menu hold no pointers
 * to each other: the opened and closed events on the bus switch the trigger off and on.
 */
#include "framework/presentation/debug_menu_secret_trigger.h"

#include <fmt/format.h>

#include "framework/core/event_bus.h"
#include "framework/presentation/debug_menu_events.h"
#include "host/assets/describe.h"
#include "host/assets/template.h"
#include "host/host.h"

namespace Lumfield::Ostrel::Common {

namespace {
constexpr std::string_view kTypeName = "DebugMenuSecretTrigger";
// Same text as kTypeName but a separate role: this is the key of the template to load, while
// kTypeName prefixes log messages.
constexpr std::string_view kTriggerResource = "DebugMenuSecretTrigger";
constexpr std::string_view kOverrideMenuResource = "DebugMenuOverride";
constexpr std::string_view kDefaultMenuResource = "DebugMenu";
}  // namespace

const host::TypeDescription& DebugMenuSecretTrigger::Describe() {
    // Built once, on the first call, so the returned reference stays valid for later callers.
    static const host::TypeDescription type = host::DescribeType<DebugMenuSecretTrigger>("DebugMenuSecretTrigger")
                                                  .Field("pivot", &DebugMenuSecretTrigger::pivot)
                                                  .Field("radius", &DebugMenuSecretTrigger::radius)
                                                  .Field("clickCount", &DebugMenuSecretTrigger::clickCount)
                                                  .Field("duration", &DebugMenuSecretTrigger::duration)
                                                  .Build();
    return type;
}

host::SceneObject* DebugMenuSecretTrigger::CreateAtStartup(host::Host& host) {
    const host::Platform& platform = host.Platform();
    if (!platform.IsAuthoringTool() && !platform.IsDevelopmentBuild()) return nullptr;
    const host::Template* trigger = host.Assets().Load<host::Template>(kTriggerResource);
    if (!trigger) {
        host.Log().Warning(fmt::format("{}: no \"{}\" resource was found; the debug menu cannot be opened", kTypeName,
                                          kTriggerResource));
        return nullptr;
    }
    // No earlier copy is looked for, so each call that gets here adds another trigger.
    return &trigger->Instantiate();
}

void DebugMenuSecretTrigger::OnCreate() {
    // A count below 1 is never reached (a tap makes the queue hold one), so
    // such a trigger never opens the menu; the author hears why.
    if (clickCount < 1) {
        GetHost().Log().Error(fmt::format(
            "{}: clickCount must be at least 1 (it is {}); these taps never open the debug menu", kTypeName, clickCount));
    }
    host::SceneObject& object = GetSceneObject();
    if (object.Parent()) {
        GetHost().Log().Warning(fmt::format(
            "{}: '{}' is not a root object, so it does not survive scene loads", kTypeName, object.Name()));
    } else {
        GetHost().Scenes().MarkPersistent(object);
    }
    _clickTimers.clear();
    _menuOpened = EventBus::EventBus<DebugMenuOpenedEvent>::Connect(
        EventBus::MakeListener<&DebugMenuSecretTrigger::OnDebugMenuOpened>(this));
    _menuClosed = EventBus::EventBus<DebugMenuClosedEvent>::Connect(
        EventBus::MakeListener<&DebugMenuSecretTrigger::OnDebugMenuClosed>(this));
}

void DebugMenuSecretTrigger::OnDestroy() {
    // Both listeners are bound to this object, so they must be gone before it is.
    _menuOpened.Disconnect();
    _menuClosed.Disconnect();
}

// Sender and event are ignored: a debug menu created by other code switches the trigger off too.
void DebugMenuSecretTrigger::OnDebugMenuOpened(host::Object*, DebugMenuOpenedEvent) { SetEnabled(false); }
void DebugMenuSecretTrigger::OnDebugMenuClosed(host::Object*, DebugMenuClosedEvent) { SetEnabled(true); }

// The origin is the bottom-left corner and y grows upwards: on a 1920 by 1080 screen TopRight is
// (1920, 1080) and TopLeft is (0, 1080). The size is read on each call, so the corner follows a
// resize.
host::Vec2 DebugMenuSecretTrigger::CornerPoint() const {
    const host::Screen& screen = GetHost().Input().GetScreen();
    const auto width = static_cast<float>(screen.Width());
    const auto height = static_cast<float>(screen.Height());
    switch (pivot) {
        case Pivot::TopRight: return {width, height};
        case Pivot::BottomLeft: return {0.0f, 0.0f};
        case Pivot::BottomRight: return {width, 0.0f};
        case Pivot::TopLeft: break;
    }
    return {0.0f, height};  // TopLeft, and any value outside the four
}

void DebugMenuSecretTrigger::OnUpdate() {
    host::Host& host = GetHost();
    const float now = host.Time().UnscaledTime();
    const host::InputSystem& input = host.Input();
    // The comparison is strict, so a tap exactly radius away does not count.
    if (input.PrimaryPointerWentDown() && glm::distance(input.PrimaryPointerPosition(), CornerPoint()) < radius) {
        // Appending keeps the times in order, which is why the expiry loop below need only look at
        // the front.
        _clickTimers.push_back(now);
        // With 5 taps and 2 seconds, taps at 0.0, 0.4, 0.8, 1.2 and 1.6 open the menu; with taps
        // at 0.0, 0.6, 1.2, 1.8 and 2.4, an update between 2.0 and 2.4 drops the first and the
        // queue stops at 4.
        if (_clickTimers.size() == static_cast<std::size_t>(clickCount)) {
            OpenDebugMenu();
            // Emptied even when no menu template was found, so another try needs the full number
            // of taps.
            _clickTimers.clear();
        }
    }
    while (!_clickTimers.empty() && now - _clickTimers.front() >= duration) _clickTimers.pop_front();
}

void DebugMenuSecretTrigger::OpenDebugMenu() {
    host::AssetDatabase& assets = GetHost().Assets();
    const host::Template* menu = assets.Load<host::Template>(kOverrideMenuResource);
    if (!menu) menu = assets.Load<host::Template>(kDefaultMenuResource);
    if (!menu) {
        GetHost().Log().Error(
            fmt::format("{}: no \"{}\" resource was found; the debug menu cannot open", kTypeName, kDefaultMenuResource));
        return;
    }
    menu->Instantiate();
}

}  // namespace Lumfield::Ostrel::Common

