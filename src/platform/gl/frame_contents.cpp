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

void FrameContents::Clear() {
    camera = nullptr;
    light = nullptr;
    meshRenderers.clear();
    worldLabels.clear();
    canvases.clear();
}

void GatherFrame(host::Host& host, FrameContents& out) {
    out.Clear();
    out.camera = host::Camera::Main(host);
    const host::FrameLists& lists = host.Frame();
    if (!lists.Lights().empty()) out.light = lists.Lights()[0];
    for (const host::MeshRenderer* renderer : lists.Renderers()) out.meshRenderers.push_back(renderer);

    // Enabled canvases on active objects, in hierarchy order for now.
    for (const host::Canvas* canvas : lists.Canvases()) out.canvases.push_back({canvas, {}, {}});
    auto canvasIndex = [&](const host::Canvas* canvas) -> int {
        for (std::size_t i = 0; i < out.canvases.size(); ++i)
            if (out.canvases[i].canvas == canvas) return static_cast<int>(i);
        return -1;  // disabled: nothing of it is drawn
    };
    // Each graphic belongs to the nearest canvas at or above its object (a
    // canvas below another is one of its own); none makes it a world label.
    const host::Canvas* lastCanvas = nullptr;
    int lastIndex = -1;
    const std::uint64_t canvasGeneration = host::Canvas::Generation();
    const bool sameGraphics = out.graphicCensus == host::GraphicCensus::Count();
    out.graphicCensus = host::GraphicCensus::Count();
    const host::ComponentView<host::Graphic> graphics = lists.Graphics();
    for (std::size_t index = 0; index < graphics.size(); ++index) {
        // The graphics lie apart in memory: fetch some ahead, when they are
        // to be read.
        constexpr std::size_t kAhead = 8;
        if (!sameGraphics && index + kAhead < graphics.size()) __builtin_prefetch(graphics[index + kAhead]);
        const host::Graphic* graphic = graphics[index];
        if (index >= out.places.size()) out.places.emplace_back();
        FrameContents::GraphicPlace& place = out.places[index];
        if (place.moved || place.graphic != graphic || (!sameGraphics && place.id != graphic->Id()) ||
            place.canvasGeneration != canvasGeneration) {
            // Watched, then read: the read makes the transform tell of the
            // next change.
            place.watch.Watch(graphic->GetTransform());
            place.moved = false;
            (void)graphic->GetTransform().WorldVersion();
            place.graphic = graphic;
            place.id = graphic->Id();
            place.canvasGeneration = canvasGeneration;
            place.canvas = graphic->GetSceneObject().GetComponentInParent<host::Canvas>(true);
            place.label = dynamic_cast<const host::TextLabel*>(graphic);
        }
        const host::Canvas* canvas = place.canvas;
        if (!canvas) {
            if (place.label) out.worldLabels.push_back(place.label);
            continue;
        }
        if (canvas != lastCanvas) {
            lastCanvas = canvas;
            lastIndex = canvasIndex(canvas);
        }
        if (lastIndex < 0) continue;
        CanvasContents& contents = out.canvases[static_cast<std::size_t>(lastIndex)];
        contents.graphics.push_back(graphic);
        const host::SceneObject& object = graphic->GetSceneObject();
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
