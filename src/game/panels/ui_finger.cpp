/*
 * Describes a marker component that has no authored fields, so the description carries only its
 * name.
 */
#include "game/panels/ui_finger.h"

#include "host/assets/describe.h"

namespace NumberCubes {

const host::TypeDescription& UIFinger::Describe() {
    static const host::TypeDescription type = host::DescribeType<UIFinger>("UIFinger").Build();
    return type;
}

}  // namespace NumberCubes
