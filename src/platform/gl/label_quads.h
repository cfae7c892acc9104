#pragma once

#include "platform/gl/frame_contents.h"
#include "platform/gl/quad_vertices.h"

namespace platform::gl {

class FontAtlas;

// A label standing in the world: its text centred on its object in the
// object's x-y plane (read from the -z side), the font size in world units,
// carried by the object's world transform. Appends world-space quads.
void AppendWorldLabel(const FontAtlas& font, const host::TextLabel& label, QuadList& out);

// A canvas's widgets in drawing order, in screen pixels (origin bottom-left):
// images as coloured rectangles, text labels inside their rectangles, then
// the rows of any drop-down list that shows its options. Opacity is the
// colour's alpha times the canvas groups above; fully clear widgets add
// nothing.
void AppendCanvas(const FontAtlas& font, const CanvasContents& canvas, int screenWidth, int screenHeight,
                  QuadList& out);

}  // namespace platform::gl
