#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/core/ref.h"
#include "host/render/bounds.h"
#include "host/render/camera.h"
#include "host/render/mesh_renderer.h"
#include "host/scene/component.h"
#include "host/scene/transform_watch.h"

namespace host {
class Host;
class TypeDescription;
}  // namespace host

namespace NumberCubes {

// Keeps the board in view: every frame it points the camera on its object
// at the board (the world box of the renderers on objects tagged
// `boundsTag`, the walls by default) and moves it back, or sets its
// orthographic size, so the whole board and `padding` world units around it
// fit the screen, whatever its shape. `tiltDegrees` leans the view: the
// camera stands that many degrees below the board's centre looking up at
// it, so the cubes' lower sides show. Nothing changes while no object
// carries the tag.
//
// A board at rest costs a frame a few compares: the tagged renderers are
// searched for again only when the hierarchy changed (Host::HierarchyVersion),
// their box is taken again only when one of them (or the camera) moved, and
// the camera is framed again only when the box or the view's shape changed.
class BoardCamera : public host::Component {
public:
    static const host::TypeDescription& Describe();

    BoardCamera() = default;
    BoardCamera(std::string boundsTag, float padding, float tiltDegrees)
        : boundsTag(std::move(boundsTag)), padding(padding), tiltDegrees(tiltDegrees) {}

    // Frames `board` now (OnUpdate does this with the tagged renderers' box).
    void Frame(const host::Bounds& board);

    // Bands along the screen's edges, in pixels, that the board keeps clear
    // of (the play screen's texts and buttons stand there): the board is
    // framed in the rest of the screen, centred in it.
    struct ScreenInsets {
        float left = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
        float top = 0.0f;
        bool operator==(const ScreenInsets&) const = default;
    };
    // New insets frame the board again at the next update.
    void SetScreenInsets(const ScreenInsets& insets) {
        if (insets == _insets) return;
        _insets = insets;
        _framed = false;
    }
    const ScreenInsets& GetScreenInsets() const { return _insets; }

    // The box around the renderers of objects tagged `tag`; false when there
    // is none.
    static bool TaggedBounds(host::Host& host, const std::string& tag, host::Bounds& out);

protected:
    void OnUpdate() override;

private:
    // What a framing was made from; a frame whose view is the same frames nothing.
    struct View {
        host::Bounds board;
        float aspect = 0.0f, fieldOfView = 0.0f, nearClip = 0.0f, padding = 0.0f, tilt = 0.0f;
        float orthographicSize = 0.0f;  // as framing left it
        host::ProjectionType projection = host::ProjectionType::Perspective;
        bool operator==(const View&) const = default;
    };
    void FindTaggedRenderers();
    bool TaggedRenderersBounds(host::Bounds& out) const;
    static void BoardMoved(void* camera) { static_cast<BoardCamera*>(camera)->_boardMoved = true; }
    static void CameraMoved(void* camera) { static_cast<BoardCamera*>(camera)->_cameraMoved = true; }

    std::string boundsTag = "Wall";
    float padding = 0.5f;
    float tiltDegrees = 0.0f;

    // The renderers found, the hierarchy version and tag they were found
    // at, and a watch on each one's transform.
    std::vector<host::Ref<host::MeshRenderer>> _tagged;
    std::vector<std::unique_ptr<host::TransformWatch>> _boardWatches;
    std::uint64_t _foundAtVersion = 0;
    std::string _foundTag;
    bool _found = false;
    bool _boardMoved = true;
    // Something else moved the camera: every framing puts it back.
    host::TransformWatch _cameraWatch{&BoardCamera::CameraMoved, this};
    bool _cameraMoved = true;
    bool _hasBoard = false;
    host::Bounds _board;
    bool _framed = false;
    View _framedView;
    ScreenInsets _insets;
};

}  // namespace NumberCubes
