#include "platform/gl/frame_contents.h"

#include <algorithm>

#include "host/host.h"
#include "host/scene/frame_lists.h"
#include "host/render/camera.h"
#include "host/render/light.h"
#include "host/render/mesh_renderer.h"
#include "host/ui/canvas.h"
#include "host/ui/dropdown.h"
#include "host/ui/graphic.h"

namespace platform::gl {

namespace {

// Which canvas, if any, each graphic of the list stands under: the places
// are checked again (and the world labels listed again) only when the list,
// a watched transform, the graphics or the canvases changed.
void PlaceGraphics(const host::ComponentView<host::Graphic>& graphics, const host::DrawChanges& changes,
                   FrameContents& out) {
    const std::uint64_t census = changes.Count(host::DrawnState::Graphics);
    const std::uint64_t canvasGeneration = changes.Count(host::DrawnState::Canvases);
    if (!out.placed.MayDiffer(graphics, census, canvasGeneration)) return;
    // While no graphic was made or destroyed, one at the same address is the
    // same one.
    const bool sameGraphics = out.placed.Remembered(0) == census;
    out.placed.Remember(graphics, census, canvasGeneration);
    out.worldLabels.clear();
    out.underCanvases.clear();
    // Places past the list's end would go on hearing their old transforms.
    while (out.places.size() > graphics.size()) out.places.pop_back();
    for (std::size_t index = 0; index < graphics.size(); ++index) {
        // The graphics lie apart in memory: fetch some ahead, when they are
        // to be read.
        constexpr std::size_t kAhead = 8;
        if (!sameGraphics && index + kAhead < graphics.size()) __builtin_prefetch(graphics[index + kAhead]);
        const host::Graphic* graphic = graphics[index];
        if (index >= out.places.size()) out.places.emplace_back(out.placed);
        FrameContents::GraphicPlace& place = out.places[index];
        if (place.watch.Moved() || place.graphic != graphic || (!sameGraphics && place.id != graphic->Id()) ||
            place.canvasGeneration != canvasGeneration) {
            // Watched, then read: the read makes the transform tell of the
            // next change.
            place.watch.Watch(graphic->GetTransform());
            (void)graphic->GetTransform().WorldVersion();
            place.graphic = graphic;
            place.id = graphic->Id();
            place.canvasGeneration = canvasGeneration;
            place.canvas = graphic->GetSceneObject().GetComponentInParent<host::Canvas>(true);
            place.label = dynamic_cast<const host::TextLabel*>(graphic);
        }
        if (place.canvas) out.underCanvases.push_back(index);
        else if (place.label) out.worldLabels.push_back(place.label);
    }
}

}  // namespace

void GatherFrame(host::Host& host, FrameContents& out) {
    out.camera = host::Camera::Main(host);
    const host::FrameLists& lists = host.Frame();
    out.light = lists.Lights().empty() ? nullptr : lists.Lights()[0];
    out.meshRenderers.assign(lists.Renderers().begin(), lists.Renderers().end());

    // Enabled canvases on active objects, in hierarchy order for now.
    out.canvases.clear();
    for (const host::Canvas* canvas : lists.Canvases()) out.canvases.push_back({canvas, {}, {}});
    auto canvasIndex = [&](const host::Canvas* canvas) -> int {
        for (std::size_t i = 0; i < out.canvases.size(); ++i)
            if (out.canvases[i].canvas == canvas) return static_cast<int>(i);
        return -1;  // disabled: nothing of it is drawn
    };
    // Each graphic belongs to the nearest canvas at or above its object (a
    // canvas below another is one of its own); none makes it a world label.
    PlaceGraphics(lists.Graphics(), host.DrawChanges(), out);
    const host::Canvas* lastCanvas = nullptr;
    int lastIndex = -1;
    for (std::size_t index : out.underCanvases) {
        const FrameContents::GraphicPlace& place = out.places[index];
        const host::Canvas* canvas = place.canvas;
        if (canvas != lastCanvas) {
            lastCanvas = canvas;
            lastIndex = canvasIndex(canvas);
        }
        if (lastIndex < 0) continue;
        CanvasContents& contents = out.canvases[static_cast<std::size_t>(lastIndex)];
        contents.graphics.push_back(place.graphic);
        const host::SceneObject& object = place.graphic->GetSceneObject();
        // A drop-down list takes clicks through a graphic on its object; its
        // shown options go over the rest of its canvas.
        if (const host::Dropdown* dropdown = object.GetComponent<host::Dropdown>();
            dropdown && dropdown->IsActiveAndEnabled() && dropdown->IsExpanded() &&
            std::find(contents.openLists.begin(), contents.openLists.end(), dropdown) == contents.openLists.end())
            contents.openLists.push_back(dropdown);
    }
    std::stable_sort(out.canvases.begin(), out.canvases.end(), [](const CanvasContents& a, const CanvasContents& b) {
        return a.canvas->SortingOrder() < b.canvas->SortingOrder();
    });
}

}  // namespace platform::gl
