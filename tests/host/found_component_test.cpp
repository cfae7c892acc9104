#include <gtest/gtest.h>

#include "host/found_component.h"
#include "host/host.h"
#include "host/physics/collider.h"
#include "support/quiet_host.h"

namespace {

// A search that found nothing is not made again until the hierarchy
// changes; once it changes, the component that is there now is found.
TEST(FoundComponentTest, FindsWhatTheHierarchyHoldsNowAndKeepsWhatItFound) {
    host::Host host(testing_support::QuietOptions());
    host::FoundComponent<host::BoxCollider> found;
    EXPECT_EQ(found.Get(host), nullptr);
    host.RunFrame(0.1f);
    EXPECT_EQ(found.Get(host), nullptr);

    host::SceneObject& first = host.CreateObject("first");
    auto& box = first.AddComponent<host::BoxCollider>();
    EXPECT_EQ(found.Get(host), &box);
    host::SceneObject& second = host.CreateObject("second");
    second.AddComponent<host::BoxCollider>();
    EXPECT_EQ(found.Get(host), &box);  // kept while it lives

    host.Destroy(first);
    host.RunFrame(0.1f);
    EXPECT_EQ(found.Get(host), second.GetComponent<host::BoxCollider>());

    second.SetActive(false);  // an inactive one is not found by a new search
    host.Destroy(*second.GetComponent<host::BoxCollider>());
    host.RunFrame(0.1f);
    EXPECT_EQ(found.Get(host), nullptr);
}

}  // namespace
