/*
 * Binds the authored names of a light's settings to its members. The description is built once, on
 * the first call, and every later call returns the same object.
 */
#include "host/render/light.h"

#include "host/assets/describe.h"

namespace host {

const TypeDescription& Light::Describe() {
    static const TypeDescription type = DescribeType<Light>("Light")
                                            .Field("type", &Light::type_)
                                            .Field("color", &Light::color_)
                                            .Field("intensity", &Light::intensity_)
                                            .Field("range", &Light::range_)
                                            .Build();
    return type;
}

}  // namespace host
