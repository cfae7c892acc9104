#include "host/physics/rigid_body.h"

#include "host/assets/describe.h"

namespace host {

const TypeDescription& RigidBody::Describe() {
    static const TypeDescription type = DescribeType<RigidBody>("RigidBody").Build();
    return type;
}

}  // namespace host
