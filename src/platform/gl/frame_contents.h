#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "host/math.h"
#include "platform/gl/read_memo.h"

namespace host {
class Camera;
class Canvas;
class Component;
class Dropdown;
class Graphic;
class Host;
class Light;
class MeshRenderer;
class TextLabel;
}  // namespace host

namespace platform::gl {

// One screen-space canvas, in drawing order of its widgets.
struct CanvasContents {
    const host::Canvas* canvas = nullptr;
    // Images and text labels, in scene order (later on top).
    std::vector<const host::Graphic*> graphics;
    // Drop-down lists that show their options: drawn over the rest.
    std::vector<const host::Dropdown*> openLists;
};

// What one frame draws, as pointers into the host's objects (valid until
// the host's frame goes on).
struct FrameContents {
    FrameContents() = default;
    FrameContents(const FrameContents&) = delete;  // its places point at it
    FrameContents& operator=(const FrameContents&) = delete;

    const host::Camera* camera = nullptr;  // the main camera, or none
    const host::Light* light = nullptr;    // the scene's light, or none
    std::vector<const host::MeshRenderer*> meshRenderers;
    std::vector<const host::TextLabel*> worldLabels;
    // Canvases from the bottom to the top: by sorting order, equal orders
    // in scene order.
    std::vector<CanvasContents> canvases;

    // The graphics as the places were last checked, and the host's counts of
    // graphics and canvases made and destroyed by then.
    using PlacesMemo = ReadMemo<host::Graphic, 2>;
    PlacesMemo placed;
    // Which canvas each graphic of the host's list stands under (none for a
    // label in the world), kept from frame to frame in the list's order: when
    // the list is the one of the frame before, no watched transform moved and
    // no graphic or canvas was made or destroyed (the host's counts of
    // DrawnState::Graphics and Canvases), the places (and the world labels)
    // are those of the frame before, and only the graphics under canvases
    // are visited. Otherwise the walk up the hierarchy is made again only
    // for a graphic that moved or was re-parented (a watch on its transform
    // tells, so one that stands still is not read), or when a canvas was
    // made or destroyed. While no graphic was made or destroyed, a graphic at
    // the same address is the same one, and a place that still holds is kept
    // without reading its graphic. Not cleared; each stays where it is (its
    // watch holds its address).
    struct GraphicPlace {
        explicit GraphicPlace(PlacesMemo& memo) : watch(memo) {}
        PlacesMemo::MoveWatch watch;
        const host::Graphic* graphic = nullptr;
        std::uint64_t id = 0;
        std::uint64_t canvasGeneration = 0;
        const host::Canvas* canvas = nullptr;
        const host::TextLabel* label = nullptr;  // the graphic, when it is a text label
    };
    std::deque<GraphicPlace> places;
    // The places under a canvas.
    std::vector<std::size_t> underCanvases;
};

// Collects what to draw from the lists the host keeps (Host::Frame()), not
// from a walk of the scenes: enabled renderers, labels and widgets on active
// objects, enabled canvases, the main camera and the first enabled light.
// Reuses the storage of `out`.
void GatherFrame(host::Host& host, FrameContents& out);

}  // namespace platform::gl
