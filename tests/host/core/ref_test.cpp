/*
 * Pins down how Ref handles behave over an object's life: when they turn false, what dereferencing
 * a dead or unset one throws, and what equality compares. Each test builds its own Host, takes
 * handles to what it creates there, then destroys or casts and looks at the handles again. Destroy
 * leaves its object alive until a frame has run while DestroyImmediate does not, so the order of
 * those calls and RunFrame matters.
 */
#include <gtest/gtest.h>

#include "host/host.h"
#include "support/quiet_host.h"

namespace {

using host::DeadReferenceError;
using host::Ref;
using host::SceneObject;

class Marker : public host::Component {};

TEST(Ref, LivenessFollowsTheObjectThroughDeferredAndImmediateDestruction) {
    host::Host h(testing_support::QuietOptions());
    SceneObject& deferred = h.CreateObject("deferred");
    SceneObject& immediate = h.CreateObject("immediate");
    Ref<SceneObject> deferredRef(deferred);
    Ref<host::Component> componentRef(&deferred.AddComponent<Marker>());
    Ref<host::Transform> transformRef(deferred.GetTransform());
    Ref<SceneObject> immediateRef(immediate);

    h.Destroy(deferred);
    EXPECT_TRUE(deferredRef) << "alive until the end of the frame";
    h.DestroyImmediate(immediate);
    EXPECT_FALSE(immediateRef);

    h.RunFrame(0.016f);
    EXPECT_FALSE(deferredRef);
    EXPECT_FALSE(componentRef) << "components die with their object";
    EXPECT_FALSE(transformRef) << "transforms share their object's liveness";
    EXPECT_EQ(deferredRef.Get(), nullptr);
    EXPECT_TRUE(deferredRef == nullptr);
}

TEST(Ref, DereferencingADeadOrUnsetHandleFailsLoudly) {
    host::Host h(testing_support::QuietOptions());
    Ref<SceneObject> ref(h.CreateObject("gone"));
    // Dereferencing is fine here because the object still lives; afterwards the handle is dead but
    // still set, which IsNull tells apart below.
    h.DestroyImmediate(*ref);
    try {
        (void)ref->Name();
        FAIL() << "no exception";
    } catch (const DeadReferenceError& e) {
        EXPECT_STREQ(e.what(), "Ref<SceneObject>: the object behind this reference has been destroyed");
    }
    Ref<SceneObject> unset;
    EXPECT_TRUE(unset.IsNull());
    EXPECT_FALSE(ref.IsNull()) << "a dead handle is not an unset one";
    EXPECT_THROW((void)*unset, DeadReferenceError);
}

TEST(Ref, EqualityIsIdentityAndCastsKeepIt) {
    host::Host h(testing_support::QuietOptions());
    // Equal names on purpose: only identity can tell these two apart.
    SceneObject& a = h.CreateObject("same name");
    SceneObject& b = h.CreateObject("same name");
    Marker& marker = a.AddComponent<Marker>();
    EXPECT_EQ(Ref<SceneObject>(a), Ref<SceneObject>(&a));
    EXPECT_NE(Ref<SceneObject>(a), Ref<SceneObject>(b));
    EXPECT_NE(a.Id(), b.Id());
    Ref<host::Component> asBase(&marker);
    EXPECT_EQ(asBase.As<Marker>().Get(), &marker);
    // A SceneObject is no Marker, so the cast gives a false handle instead of throwing.
    EXPECT_FALSE(Ref<host::Object>(&a).As<Marker>());
}

}  // namespace
