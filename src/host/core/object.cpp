#include "host/core/object.h"

namespace host {

namespace {
ObjectId NextObjectId() {
    // Identities are unique for the whole process, across hosts.
    static ObjectId next = 1;
    return next++;
}
}  // namespace

Object::Object() : id_(NextObjectId()), liveness_(std::make_shared<detail::LivenessBlock>()) {
    liveness_->object = this;
}

Object::~Object() { liveness_->object = nullptr; }

std::string Object::ToString() const { return IsAlive() ? name_ : std::string("null"); }

}  // namespace host
