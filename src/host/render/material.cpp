/*
 * Registers the material's colour and texture path under their authored names, in a description
 * built on the first call and shared afterwards.
 */
#include "host/render/material.h"

#include "host/assets/describe.h"

namespace host {

const TypeDescription& Material::Describe() {
    static const TypeDescription type = DescribeType<Material>("Material")
                                            .Field("color", &Material::color_)
                                            .Field("texturePath", &Material::texturePath_)
                                            .Build();
    return type;
}

}  // namespace host
