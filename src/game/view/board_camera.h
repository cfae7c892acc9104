#pragma once

#include <string>

#include "host/render/bounds.h"
#include "host/scene/component.h"

namespace host {
class Camera;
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
    void SetScreenInsets(const ScreenInsets& insets) { _insets = insets; }
    const ScreenInsets& GetScreenInsets() const { return _insets; }

    // The box around the renderers of objects tagged `tag`; false when there
    // is none.
    static bool TaggedBounds(host::Host& host, const std::string& tag, host::Bounds& out);

protected:
    void OnUpdate() override;

private:
    std::string boundsTag = "Wall";
    float padding = 0.5f;
    float tiltDegrees = 0.0f;
    ScreenInsets _insets;
};

}  // namespace NumberCubes
