#include "game/view/board_camera.h"

#include <algorithm>
#include <cmath>

#include "host/assets/describe.h"
#include "host/host.h"
#include "host/render/camera.h"
#include "host/render/mesh_renderer.h"

namespace NumberCubes {

namespace {
// How far an orthographic camera stands from the board's centre.
constexpr float kOrthographicDistance = 20.0f;

// Joins the renderer's world box into `out` (which it starts when `any` is
// false); no renderer changes nothing.
void JoinWorldBounds(const host::MeshRenderer* renderer, host::Bounds& out, bool& any) {
    if (!renderer) return;
    const host::Bounds b = renderer->WorldBounds();
    if (!any) out = b;
    else {
        out.Encapsulate(b.Min());
        out.Encapsulate(b.Max());
    }
    any = true;
}

}  // namespace

bool BoardCamera::TaggedBounds(host::Host& host, const std::string& tag, host::Bounds& out) {
    bool any = false;
    for (host::SceneObject* object : host.FindAllWithTag(tag))
        JoinWorldBounds(object->GetComponent<host::MeshRenderer>(), out, any);
    return any;
}

void BoardCamera::FindTaggedRenderers() {
    _tagged.clear();
    for (host::SceneObject* object : GetHost().FindAllWithTag(boundsTag))
        if (host::MeshRenderer* renderer = object->GetComponent<host::MeshRenderer>())
            _tagged.emplace_back(renderer);
    while (_boardWatches.size() < _tagged.size())
        _boardWatches.push_back(std::make_unique<host::TransformWatch>(&BoardCamera::BoardMoved, this));
    _boardWatches.resize(_tagged.size());
    for (std::size_t i = 0; i < _tagged.size(); ++i) _boardWatches[i]->Watch(_tagged[i]->GetTransform());
    _foundAtVersion = GetHost().HierarchyVersion();
    _foundTag = boundsTag;
    _found = true;
    _boardMoved = true;
}

bool BoardCamera::TaggedRenderersBounds(host::Bounds& out) const {
    bool any = false;
    // Reading the world box reads the pose, so its next change is told.
    for (const host::Ref<host::MeshRenderer>& ref : _tagged) JoinWorldBounds(ref.Get(), out, any);
    return any;
}

void BoardCamera::OnUpdate() {
    if (!_found || _foundAtVersion != GetHost().HierarchyVersion() || _foundTag != boundsTag) FindTaggedRenderers();
    if (_boardMoved) {
        _boardMoved = false;
        _hasBoard = TaggedRenderersBounds(_board);
    }
    if (!_hasBoard) return;
    host::Camera* camera = GetComponent<host::Camera>();
    if (!camera) return;
    View view{_board,      camera->Aspect(),     camera->FieldOfView(), camera->NearClip(), padding,
              tiltDegrees, camera->OrthographicSize(), camera->Projection()};
    if (_framed && !_cameraMoved && view == _framedView) return;
    Frame(_board);
    view.orthographicSize = camera->OrthographicSize();
    _framed = true;
    _framedView = view;
    // Framing moved the camera itself: no reason to frame again. Reading its
    // pose has it tell the next change.
    _cameraWatch.Watch(GetTransform());
    (void)GetTransform().WorldVersion();
    _cameraMoved = false;
}

void BoardCamera::Frame(const host::Bounds& board) {
    host::Camera* camera = GetComponent<host::Camera>();
    if (!camera) return;
    host::Transform& transform = GetTransform();
    transform.SetRotation(host::EulerDegrees(host::Vec3(-tiltDegrees, 0.0f, 0.0f)));
    const host::Vec3 right = transform.Right(), up = transform.Up(), forward = transform.Forward();
    const host::Vec3 centre = board.center;
    const host::Vec3 half = board.extents + host::Vec3(padding, padding, 0.0f);
    const float aspect = std::max(camera->Aspect(), 1e-3f);
    // The part of the screen left to the board, as fractions of its width
    // and height, and where its centre stands (-1 to 1, the view's axes).
    const host::Screen& screen = GetHost().Input().GetScreen();
    const float width = std::max(static_cast<float>(screen.Width()), 1.0f);
    const float height = std::max(static_cast<float>(screen.Height()), 1.0f);
    const float keptX = std::clamp((width - _insets.left - _insets.right) / width, 0.05f, 1.0f);
    const float keptY = std::clamp((height - _insets.bottom - _insets.top) / height, 0.05f, 1.0f);
    const float shiftX = std::clamp((_insets.left - _insets.right) / width, -0.95f, 0.95f);
    const float shiftY = std::clamp((_insets.bottom - _insets.top) / height, -0.95f, 0.95f);

    // Each corner of the padded box, seen from the board's centre along the
    // camera's axes.
    float distance = 0.0f;
    float halfHeight = 0.0f;
    const float fullTanY = std::tan(glm::radians(std::clamp(camera->FieldOfView(), 1.0f, 179.0f)) * 0.5f);
    const float tanY = fullTanY * keptY;
    const float tanX = fullTanY * aspect * keptX;
    const float keptAspect = aspect * keptX / keptY;
    for (int corner = 0; corner < 8; ++corner) {
        const host::Vec3 v((corner & 1 ? 1.0f : -1.0f) * half.x, (corner & 2 ? 1.0f : -1.0f) * half.y,
                           (corner & 4 ? 1.0f : -1.0f) * half.z);
        const float x = std::abs(glm::dot(v, right)), y = std::abs(glm::dot(v, up)), z = glm::dot(v, forward);
        // Perspective: the camera's distance that puts this corner inside the view.
        distance = std::max({distance, x / tanX - z, y / tanY - z});
        // Orthographic: the half height that holds it.
        halfHeight = std::max({halfHeight, y, x / keptAspect});
    }
    // The view's half extents at the board's centre, to shift the board into
    // the middle of the part of the screen left to it.
    float viewHalfHeight = 0.0f;
    if (camera->Projection() == host::ProjectionType::Orthographic) {
        halfHeight /= keptY;
        camera->SetOrthographicSize(halfHeight);
        distance = kOrthographicDistance;
        viewHalfHeight = halfHeight;
    }
    distance = std::max(distance, camera->NearClip() + half.z + 0.5f);
    if (camera->Projection() != host::ProjectionType::Orthographic) viewHalfHeight = distance * fullTanY;
    const host::Vec3 shift = right * (shiftX * viewHalfHeight * aspect) + up * (shiftY * viewHalfHeight);
    transform.SetPosition(centre - forward * distance - shift);
}

const host::TypeDescription& BoardCamera::Describe() {
    static const host::TypeDescription type = host::DescribeType<BoardCamera>("BoardCamera")
                                                  .Field("boundsTag", &BoardCamera::boundsTag)
                                                  .Field("padding", &BoardCamera::padding)
                                                  .Field("tiltDegrees", &BoardCamera::tiltDegrees)
                                                  .Build();
    return type;
}

}  // namespace NumberCubes
