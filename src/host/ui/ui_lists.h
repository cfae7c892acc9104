#pragma once

#include "host/scene/frame_lists.h"

namespace host {

class Canvas;
class Graphic;
class TextLabel;

// What a renderer draws of the user interface, kept by the scene tree
// without a walk (Host::Frame().Canvases(), Graphics(), TextLabels()): the
// canvases, every graphic (images and text labels, under canvases or in the
// world), and the text labels alone (world text has no canvas).
struct CanvasList : FrameList<Canvas> {};
struct GraphicList : FrameList<Graphic> {};
struct TextLabelList : FrameList<TextLabel> {};

}  // namespace host
