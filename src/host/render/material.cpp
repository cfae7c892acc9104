#include "host/render/material.h"

#include "host/assets/describe.h"

namespace host {

// Renderers holding it draw white once it is gone. (A new material needs no
// note: nothing draws it before a renderer is given it, which notes.)
Material::~Material() { NoteDrawChange(*this, DrawnState::Meshes); }

const TypeDescription& Material::Describe() {
    static const TypeDescription type = DescribeType<Material>("Material")
                                            .Field("color", &Material::color_)
                                            .Field("texturePath", &Material::texturePath_)
                                            .Build();
    return type;
}

}  // namespace host
