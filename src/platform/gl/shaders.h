#pragma once

#include <string>

namespace platform::gl {

// Which GLSL the shaders are compiled as. The bodies are the same for both;
// only the first lines differ.
enum class GlslDialect {
    Desktop330,  // OpenGL 3.3 core
    Es300,       // OpenGL ES 3.0 (phones)
};

std::string ShaderHeader(GlslDialect dialect);

// Lit meshes, drawn instanced: a material colour under one directional or
// point light, with a soft ambient term and a small highlight. Each instance
// gives its world matrix, normal matrix and colour (see MeshInstance).
extern const char* const kLitVertexBody;
extern const char* const kLitFragmentBody;

// Text and rectangles: a colour times the atlas, read as a distance field
// (text) or taken as solid (rectangles).
extern const char* const kQuadVertexBody;
extern const char* const kQuadFragmentBody;

}  // namespace platform::gl
