// The host's own components and assets are authorable by their kind names,
// with their authored field names (templates and scenes depend on both).
#include <gtest/gtest.h>

#include "host/assets/type_description.h"

namespace {

TEST(HostKinds, EveryHostKindIsRegisteredWithItsFields) {
    struct Kind {
        const char* name;
        const char* fields;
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
        {"TextLabel", "color, raycastTarget, text, fontSize, alignment", true},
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
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        const host::TypeDescription* type = host::TypeRegistry::Global().Find(k.name);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->FieldNames(), k.fields);
        EXPECT_EQ(type->CanCreate(), k.creatable);
    }
}

}  // namespace
