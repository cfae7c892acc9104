#include "host/physics/rigid_body.h"

#include "host/assets/describe.h"

namespace host {

// Never 0, the value of a record that was never filled in.
RigidBody::RigidBody() { epoch_ = epoch_ + 1 == 0 ? 1 : epoch_ + 1; }
RigidBody::~RigidBody() { epoch_ = epoch_ + 1 == 0 ? 1 : epoch_ + 1; }

const TypeDescription& RigidBody::Describe() {
    static const TypeDescription type = DescribeType<RigidBody>("RigidBody").Build();
    return type;
}

}  // namespace host
