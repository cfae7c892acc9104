// Routing 1,000 queued pointer events: 100 touches of a press, eight drags
// and a release, onto collider targets under a camera or onto UI buttons.
#include <benchmark/benchmark.h>

#include "support/quiet_host.h"
#include "host/host.h"
#include "host/input/pointer_handlers.h"
#include "host/physics/collider.h"
#include "host/render/camera.h"
#include "host/ui/button.h"
#include "host/ui/canvas.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"

namespace {

// Receives the routed events in both benchmarks: one component takes press, drag and release
// through three handler interfaces and adds each to the same tally, so a handler does almost no
// work and the time measured is mostly queueing and routing.
struct Counter : host::Component, host::IPointerDownHandler, host::IDragHandler, host::IPointerUpHandler {
    int events = 0;
    void OnPointerDown(const host::PointerEventData&) override { ++events; }
    void OnDrag(const host::PointerEventData&) override { ++events; }
    void OnPointerUp(const host::PointerEventData&) override { ++events; }
};

host::HostOptions Quiet() { return testing_support::QuietOptions(); }

// Lays the touches out as a grid of ten columns and ten rows starting at (40, 40), with the spans
// as the pixel steps between them. Touch 23 with spans 70 and 120 presses at (250, 280) and is
// released at (258, 280).
void QueueTouches(host::InputSystem& input, float spanX, float spanY) {
    for (int t = 0; t < 100; ++t) {
        const host::Vec2 at(40.0f + static_cast<float>(t % 10) * spanX, 40.0f + static_cast<float>(t / 10) * spanY);
        // Five pointer ids are reused in turn; each touch queues its release before the next
        // begins, so an id is never pressed twice at once.
        input.PressPointer(t % 5, at);
        for (int m = 1; m <= 8; ++m) input.MovePointer(t % 5, at + host::Vec2(static_cast<float>(m), 0));
        input.ReleasePointer(t % 5, at + host::Vec2(8, 0));
    }
}

// 100 cube targets seen by an orthographic camera (128 pixels per unit), and
// 900 more colliders around them.
void BM_Route1000PointerEvents_Colliders(benchmark::State& state) {
    host::Host host(Quiet());
    host::SceneObject& cam = host.CreateObject("Camera");
    cam.GetTransform().SetPosition({0, 0, -10});
    cam.AddComponent<host::Camera>().SetOrthographicSize(5);
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 40; ++x) {
            host::SceneObject& o = host.CreateObject("Cell");
            o.GetTransform().SetPosition({static_cast<float>(x) - 2.5f, static_cast<float>(y) - 4.5f, 0});
            o.AddComponent<host::BoxCollider>();
            // Only the 10 by 10 corner block gets a handler; the other 900 cells are colliders
            // alone.
            if (x < 10 && y < 10) o.AddComponent<Counter>();
        }
    for (auto _ : state) {
        // Half a unit between columns and a whole unit between rows, at 128 pixels per unit.
        // Queueing is inside the timed loop, so its cost counts too.
        QueueTouches(host.Input(), 128.0f * 0.5f, 128.0f);
        host.Input().RouteEvents();
    }
    // 100 touches of 10 events each; keep this in step with QueueTouches.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Route1000PointerEvents_Colliders);

// 100 buttons with images on a canvas with a touch ray-caster.
void BM_Route1000PointerEvents_Widgets(benchmark::State& state) {
    host::Host host(Quiet());
    host::SceneObject& canvas = host.CreateObject("Canvas");
    canvas.AddComponent<host::Canvas>().SetReferenceResolution({720, 1280});
    canvas.AddComponent<host::TouchRaycaster>();
    for (int i = 0; i < 100; ++i) {
        host::SceneObject& o = host.CreateObject("Button", &canvas);
        auto& rect = o.AddComponent<host::RectTransform>();
        rect.SetAnchors({0, 0}, {0, 0});
        // The same 70 by 120 grid as the touches below: button 23 covers (210, 240) to (270, 340),
        // so where canvas units equal pixels, touch 23 stays inside it throughout its drag.
        const host::Vec2 min(static_cast<float>(i % 10) * 70.0f, static_cast<float>(i / 10) * 120.0f);
        rect.SetOffsets(min, min + host::Vec2(60, 100));
        o.AddComponent<host::Image>();
        o.AddComponent<host::Button>();
        o.AddComponent<Counter>();
    }
    for (auto _ : state) {
        QueueTouches(host.Input(), 70.0f, 120.0f);
        host.Input().RouteEvents();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Route1000PointerEvents_Widgets);

}  // namespace
