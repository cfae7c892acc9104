#pragma once

#include "host/scene/frame_lists.h"

namespace host {

class Light;
class MeshRenderer;

// What a renderer draws in the world and what lights it, kept by the scene
// tree without a walk (Host::Frame().Renderers(), Lights()).
struct RendererList : FrameList<MeshRenderer> {};
struct LightList : FrameList<Light> {};

}  // namespace host
