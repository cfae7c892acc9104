#include "platform/gl/frame_contents.h"

#include <algorithm>

#include "host/host.h"
#include "host/render/camera.h"
#include "host/render/light.h"
#include "host/render/mesh_holder.h"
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

namespace {

// A walk of the scene tree. Canvas index -1: outside any canvas; -2: under
// a disabled canvas (nothing of it is drawn).
class Gatherer {
public:
    explicit Gatherer(FrameContents& out) : out_(out) {}

    void Visit(const host::SceneObject& object, int canvas) {
        if (!object.ActiveInHierarchy()) return;
        if (const host::Canvas* own = object.GetComponent<host::Canvas>()) {
            if (own->Enabled()) {
                canvas = static_cast<int>(out_.canvases.size());
                out_.canvases.push_back({own, {}, {}});
            } else {
                canvas = kHidden;
            }
        }
        const host::Dropdown* openList = nullptr;
        for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
            const host::Component& c = object.ComponentAt(i);
            if (!c.IsAlive() || !c.Enabled()) continue;
            if (const auto* renderer = dynamic_cast<const host::MeshRenderer*>(&c)) {
                out_.meshRenderers.push_back(renderer);
            } else if (const auto* graphic = dynamic_cast<const host::Graphic*>(&c)) {
                if (canvas >= 0) out_.canvases[static_cast<std::size_t>(canvas)].graphics.push_back(graphic);
                else if (canvas == kWorld)
                    if (const auto* label = dynamic_cast<const host::TextLabel*>(graphic))
                        out_.worldLabels.push_back(label);
            } else if (const auto* dropdown = dynamic_cast<const host::Dropdown*>(&c)) {
                if (dropdown->IsExpanded()) openList = dropdown;
            } else if (const auto* light = dynamic_cast<const host::Light*>(&c)) {
                if (!out_.light) out_.light = light;
            }
        }
        for (std::size_t i = 0; i < object.ChildCount(); ++i) Visit(object.ChildAt(i), canvas);
        if (openList && canvas >= 0) out_.canvases[static_cast<std::size_t>(canvas)].openLists.push_back(openList);
    }

    static constexpr int kWorld = -1;
    static constexpr int kHidden = -2;

private:
    FrameContents& out_;
};

}  // namespace

void GatherFrame(host::Host& host, FrameContents& out) {
    out.Clear();
    out.camera = host::Camera::Main(host);
    Gatherer gatherer(out);
    host.Scenes().ForEachScene([&](const host::Scene& scene) {
        for (std::size_t i = 0; i < scene.RootCount(); ++i) gatherer.Visit(scene.RootAt(i), Gatherer::kWorld);
    });
    std::stable_sort(out.canvases.begin(), out.canvases.end(), [](const CanvasContents& a, const CanvasContents& b) {
        return a.canvas->SortingOrder() < b.canvas->SortingOrder();
    });
}

}  // namespace platform::gl
