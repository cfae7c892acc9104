// The host's own components and assets are authorable by their kind names,
// with their authored field names (templates and scenes depend on both).
#include <gtest/gtest.h>

#include "support/asset_fixtures.h"
#include "host/assets/asset_error.h"
#include "host/assets/type_registry.h"
#include "host/core/errors.h"
#include "support/temp_dir.h"
#include "support/quiet_host.h"

namespace {

// Field names are compared as one joined string, so their order is checked along with their
// spelling. BoxCollider starts with Collider's isTrigger, and Image and TextLabel start with
// Graphic's two fields.
TEST(HostKinds, EveryHostKindIsRegisteredWithItsFields) {
    struct Kind {
        const char* name;
        const char* fields;
        // False for Collider and Graphic: such a kind is still found by name and lists its fields,
        // but CanCreate() answers false.
        bool creatable;
    };
    const Kind kinds[] = {
        {"Collider", "isTrigger", false},
        {"BoxCollider", "isTrigger, center, size", true},
        {"RigidBody", "none", true},
        {"Canvas", "sortingOrder, referenceResolution, matchWidthOrHeight", true},
        {"CanvasGroup", "alpha, blocksRaycasts", true},
        {"TouchRaycaster", "none", true},
        {"RectTransform", "anchorMin, anchorMax, offsetMin, offsetMax, pivot", true},
        {"Graphic", "color, raycastTarget", false},
        {"Image", "color, raycastTarget, spritePath", true},
        {"TextLabel", "color, raycastTarget, text, fontSize, alignment, maxWidth, upright", true},
        {"Button", "interactable, onClick", true},
        {"Dropdown", "options, value, interactable, captionText, onValueChanged", true},
        {"Animator", "controller, updateMode", true},
        {"AnimatorController", "layers, triggers", true},
        {"MeshHolder", "mesh", true},
        {"MeshRenderer", "material", true},
        {"Material", "color, texturePath", true},
        {"Mesh", "vertices, normals, indices", true},
        {"Camera", "projection, orthographicSize, fieldOfView, nearClip, farClip, backgroundColor", true},
        {"Light", "type, color, intensity, range", true},
    };
    const host::Host h(testing_support::QuietOptions());
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        const host::TypeDescription* type = h.Types().Find(k.name);
        // Ends the test at the first missing kind, since the next two checks read through the
        // pointer.
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->FieldNames(), k.fields);
        EXPECT_EQ(type->CanCreate(), k.creatable);
    }
}

// Kinds are known to the host whose registration functions listed them, and
// to no other: each host starts with its own registry.
TEST(HostKinds, AHostKnowsOnlyTheKindsItsRegistrationFunctionsList) {
    // BoxCollider stands at index 0 and Counter at index 1, so the expected message names
    // components[1], the one kind the plain host does not know.
    testing_support::TempDir folder;
    testing_support::TempDir::WriteFile(folder / "Counted.json", R"({"kind": "Template", "root": {"name": "Counted",
        "components": [{"kind": "BoxCollider"}, {"kind": "Counter"}]}})");
    host::HostOptions bare;
    bare.consoleLog = false;
    const host::Host empty(bare);
    EXPECT_EQ(empty.Types().Find("BoxCollider"), nullptr);
    EXPECT_TRUE(empty.Types().All().empty());

    host::Host plain(testing_support::QuietOptions());
    plain.Assets().Mount(folder.Path());
    try {
        plain.Assets().LoadAsset("Counted");
        // Reached only when LoadAsset returns; without it, a load that wrongly succeeded would
        // pass unnoticed.
        ADD_FAILURE() << "a kind nobody registered with this host was read";
    } catch (const host::AssetError& e) {
        EXPECT_STREQ(e.what(), "Counted.json: object 'Counted', field 'components[1].kind': unknown component kind 'Counter'");
    }

    // Reads the same file while plain is still alive, so the last check can ask plain again after
    // this host has registered Counter. The count of 1 covers the root object, not its two
    // components.
    host::Host withFixtures(fixtures::HostOptions());
    withFixtures.Assets().Mount(folder.Path());
    EXPECT_EQ(withFixtures.Assets().LoadAsset<host::Template>("Counted").ObjectCount(), 1u);
    EXPECT_EQ(plain.Types().Find("Counter"), nullptr) << "registering with one host leaves the others alone";
}

// Adding the description already held is accepted, but another description under a taken name
// throws, and the failed Add leaves the first in place: Find still returns its address. Both
// refused descriptions are static, so they outlive the host.
TEST(HostKinds, RegistrationRefusesAKindNameThatIsTaken) {
    host::Host h(fixtures::HostOptions());
    EXPECT_NO_THROW(h.Types().Add(fixtures::Counter::Describe())) << "the same type again changes nothing";
    static const host::TypeDescription impostor = host::DescribeType<fixtures::Label>("Counter").Build();
    EXPECT_THROW(h.Types().Add(impostor), host::HostError);
    // The name Template is taken as well, though it is the kind of a whole file rather than of a
    // component.
    static const host::TypeDescription format = host::DescribeType<fixtures::Label>("Template").Build();
    EXPECT_THROW(h.Types().Add(format), host::HostError);
    EXPECT_EQ(h.Types().Find("Counter"), &fixtures::Counter::Describe());
}

}  // namespace
