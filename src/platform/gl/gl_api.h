#pragma once

// The OpenGL functions the renderer calls: through epoxy on the desktop
// (OpenGL 3.3 core or ES 3.0), from the browser's WebGL 2 (OpenGL ES 3.0)
// in the web build.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
