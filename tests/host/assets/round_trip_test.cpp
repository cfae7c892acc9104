// Template, scene and configuration files become live objects and assets
// with their authored fields and rewired references.
#include <gtest/gtest.h>

#include "support/asset_fixtures.h"
#include "host/assets/asset_dump.h"

namespace {

using fixtures::Counter;
using fixtures::FindByName;
using fixtures::Label;
using fixtures::NumberCube;
using host::SceneObject;
using host::Template;

// Each test gets its own host with the fixture folder mounted before its body runs, so assets
// loaded, unloaded or added by one test are not seen by the next.
class TemplateFiles : public ::testing::Test {
protected:
    void SetUp() override { h.Assets().Mount(fixtures::FixtureFolder()); }
    // Returns the template asset itself, not an object in a scene. Callers instantiate it, or
    // compare its address with what a reference resolved to.
    Template& Load(const char* path) { return h.Assets().LoadAsset<Template>(path); }

    host::Host h{fixtures::HostOptions()};
};

TEST_F(TemplateFiles, ATemplateBecomesLiveObjectsWithItsFieldsAndRewiredReferences) {
    SceneObject& cube = Load("Templates/Labelled").Instantiate();
    EXPECT_EQ(cube.Name(), "Cube");
    EXPECT_EQ(cube.Tag(), "Operator");
    EXPECT_EQ(cube.Layer(), 3);
    EXPECT_EQ(cube.GetTransform().LocalPosition(), host::Vec3(1, 2, 0));
    // Angles are compared with a tolerance because rounding in the rotation keeps them from being
    // exact.
    EXPECT_NEAR(cube.GetTransform().LocalEulerAngles().z, 90.0f, 1e-3f);
    EXPECT_EQ(cube.GetTransform().LocalScale(), host::Vec3(2.0f));

    auto* numbers = cube.GetComponent<NumberCube>();
    ASSERT_NE(numbers, nullptr);
    EXPECT_TRUE(numbers->solid) << "a field declared by the base type";
    EXPECT_EQ(numbers->number, 12u);
    EXPECT_EQ(numbers->offset, -4);
    EXPECT_FLOAT_EQ(numbers->weight, 0.25f);
    EXPECT_EQ(numbers->flavour, fixtures::Flavour::Sour);

    SceneObject* labelObject = FindByName(cube, "Label");
    SceneObject* shadow = FindByName(cube, "Shadow");
    // The test stops here if either object is missing, since both are dereferenced below.
    ASSERT_TRUE(labelObject && shadow);
    Label* label = labelObject->GetComponent<Label>();
    EXPECT_EQ(numbers->label.Get(), label);
    EXPECT_EQ(label->text, "twelve");
    // 128 / 255 is about 0.50196, and the tolerance is tight enough to tell it from 0.5.
    EXPECT_NEAR(label->colour.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(label->colour.r, 1.0f);
    EXPECT_EQ(numbers->buddy.Get(), shadow);
    EXPECT_EQ(numbers->anchor.Get(), &shadow->GetTransform());
    // The third entry names nothing but keeps its place in the list, so the positions of the
    // others do not shift.
    ASSERT_EQ(numbers->extraLabels.size(), 3u);
    EXPECT_EQ(numbers->extraLabels[0].Get(), label) << "a component id";
    EXPECT_EQ(numbers->extraLabels[1].Get(), label) << "an object id, for a component reference";
    EXPECT_TRUE(numbers->extraLabels[2].IsNull());
    // The reference resolves to the very asset the manager returns for that path, not to a second
    // copy of it.
    EXPECT_EQ(numbers->settings.Get(), &h.Assets().LoadAsset("Resources/Settings"));

    // The creation step must run exactly once per instance. The two values after it were recorded
    // inside that step, so they show what a component can rely on at that moment.
    EXPECT_EQ(numbers->creates, 1);
    EXPECT_TRUE(numbers->labelWiredAtCreate) << "creation steps run once references are in place";
    EXPECT_EQ(numbers->labelTextAtCreate, "twelve") << "and once the other objects' fields are set";

    // The object and its component are switched off separately, and the search by name still found
    // the inactive object.
    EXPECT_FALSE(shadow->ActiveSelf());
    EXPECT_FALSE(shadow->GetComponent<Label>()->Enabled());
}

TEST_F(TemplateFiles, TwoInstancesOfOneTemplateAreIndependent) {
    Template& labelled = Load("Templates/Labelled");
    SceneObject& first = labelled.Instantiate();
    // The second instance is placed under the first. A search by name from the first can therefore
    // meet two labels, and the check below relies on the first's own being found before the other.
    SceneObject& second = labelled.Instantiate(&first);
    auto* a = first.GetComponent<NumberCube>();
    auto* b = second.GetComponent<NumberCube>();
    EXPECT_EQ(&a->label->GetSceneObject(), FindByName(first, "Label"));
    EXPECT_EQ(b->label->GetSceneObject().Parent(), &second) << "each copy's references point into its own objects";
    EXPECT_NE(a->label.Get(), b->label.Get());
    EXPECT_EQ(second.Parent(), &first);

    // The writes go through the second instance, then the first and a newly made third are
    // checked. That covers both sharing between instances and writing back into the template.
    b->label->text = "changed";
    b->number = 1;
    EXPECT_EQ(a->label->text, "twelve");
    EXPECT_EQ(a->number, 12u);
    EXPECT_EQ(labelled.Instantiate().GetComponent<NumberCube>()->label->text, "twelve")
        << "the template itself is untouched";

    // The handles are copied out beforehand because `b` points into the objects about to be
    // destroyed. A handle whose target is gone tests false, which a raw pointer could not show.
    host::Ref<Label> firstLabel = a->label;
    host::Ref<Label> secondLabel = b->label;
    h.DestroyImmediate(second);
    EXPECT_FALSE(secondLabel);
    EXPECT_TRUE(firstLabel) << "destroying one copy leaves the other whole";
}

TEST_F(TemplateFiles, AnInstanceMadeAfterAnAssetItNamesWasUnloadedReadsThatAssetAfresh) {
    Template& labelled = Load("Templates/Labelled");
    host::Ref<host::Asset> before = labelled.Instantiate().GetComponent<NumberCube>()->settings;
    ASSERT_TRUE(before);
    // Unloading empties the handles to the asset, including the one copied out of the first
    // instance.
    h.Assets().Unload(*before);
    EXPECT_FALSE(before);

    // The template has already produced an instance with the old asset. If it reused that resolved
    // reference, this instance would start with an empty handle, so the asset has to be looked up
    // again.
    auto* numbers = labelled.Instantiate().GetComponent<NumberCube>();
    EXPECT_TRUE(numbers->settings) << "not a handle to the unloaded asset";
    EXPECT_EQ(numbers->settings.Get(), &h.Assets().LoadAsset("Resources/Settings"));
    EXPECT_EQ(numbers->label->text, "twelve");
}

TEST_F(TemplateFiles, IncludesKeepTheirOwnReferencesAndTakeOverrides) {
    SceneObject& level = Load("Templates/Composite").Instantiate();
    SceneObject* shell = FindByName(level, "MyShell");
    SceneObject* cube = FindByName(level, "Cube");
    SceneObject* pointer = FindByName(level, "Pointer");
    ASSERT_TRUE(shell && cube && pointer);
    EXPECT_EQ(shell->GetTransform().LocalPosition(), host::Vec3(0, 0, 5));

    auto* included = cube->GetComponent<NumberCube>();
    // The override replaces one field and leaves its neighbours: the number goes from 12 to 99
    // while the offset stays -4.
    EXPECT_EQ(included->number, 99u) << "set by the including template";
    EXPECT_EQ(included->offset, -4) << "the included template's own value";
    EXPECT_EQ(included->label.Get(), FindByName(*cube, "Label")->GetComponent<Label>());
    EXPECT_EQ(included->buddy.Get(), FindByName(*shell, "Counter")) << "an override naming an id inside another include";
    auto* outside = pointer->GetComponent<NumberCube>();
    EXPECT_EQ(outside->label.Get(), included->label.Get()) << "\"#a/label\" reaches into the include with id a";
    EXPECT_EQ(outside->buddy.Get(), shell);

    // Authored listeners call the operations of this copy's objects.
    auto* button = shell->GetComponent<fixtures::Button>();
    auto* counter = FindByName(*shell, "Counter")->GetComponent<Counter>();
    EXPECT_EQ(button->onClick.AuthoredListenerCount(), 1u);
    button->onClick.Invoke();
    button->onClick.Invoke();
    // Two invocations give two hits, so an authored listener stays in place after it has run.
    EXPECT_EQ(counter->hits, 2);
    button->onValue.Invoke(5);
    EXPECT_EQ(counter->total, 5) << "the event's argument";
    EXPECT_EQ(counter->lastName, "clicked") << "an authored argument";
    EXPECT_FALSE(counter->GetSceneObject().ActiveSelf()) << "the object's own SetActive";
    Label& label = *included->label;
    button->onLabel.Invoke(label);
    EXPECT_EQ(label.text, "touched") << "an argument passed by reference";

    // The authored listener still names the destroyed counter. No expectation follows the last
    // call, since returning normally is what is being tested.
    h.DestroyImmediate(counter->GetSceneObject());
    button->onClick.Invoke();  // the target is gone: the listener is skipped
}

TEST_F(TemplateFiles, ConfigurationAssetsReadArraysMapsEnumsAndAssetReferences) {
    auto& settings = h.Assets().LoadAsset<fixtures::Settings>("Resources/Settings");
    EXPECT_EQ(settings.Name(), "Settings");
    EXPECT_EQ(settings.AssetPath(), "Resources/Settings.json");
    ASSERT_TRUE(settings.editorPreset);
    EXPECT_EQ(settings.editorPreset->TargetFrameRate(), 120);
    ASSERT_EQ(settings.platformPresets.size(), 2u);
    // Reading with at() makes a missing platform throw and fail the test, where operator[] would
    // quietly add an empty entry.
    EXPECT_EQ(settings.platformPresets.at(host::PlatformId::Android)->TargetFrameRate(), 60);
    EXPECT_EQ(settings.platformPresets.at(host::PlatformId::Android),
              settings.platformPresets.at(host::PlatformId::IPhonePlayer))
        << "one asset, however its path is written";
    ASSERT_EQ(settings.levels.size(), 2u);
    // The level refers to the template asset, so the address to compare with is that of the loaded
    // template and not of an instance.
    EXPECT_EQ(settings.levels[0].prefab.Get(), &Load("Templates/Labelled"));
    EXPECT_EQ(settings.levels[0].flavour, fixtures::Flavour::Sweet);
    EXPECT_EQ(settings.levels[1].flavour, fixtures::Flavour::Plain);
    EXPECT_EQ(settings.names, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(settings.maybe, true);
    EXPECT_EQ(settings.flavour, fixtures::Flavour::Sour);
    EXPECT_EQ(settings.size, host::Vec2(3.0f, 4.5f));
    EXPECT_EQ(settings.colour, host::Vec4(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_NEAR(host::ToEulerDegrees(settings.turn).y, 90.0f, 1e-3f);
    EXPECT_FLOAT_EQ(settings.speed, 1.5f) << "an unset field keeps its initial value";
    EXPECT_EQ(settings.count, 7u);
    // The scene is named without a file extension, which lets this value be compared directly with
    // the path at a build position.
    EXPECT_EQ(settings.scene.ScenePath(), "Scenes/Main") << "as the build list and scene manager name it";
}

TEST_F(TemplateFiles, NamedResourcesLookInEveryResourceRoot) {
    // The order of the roots is also the order of the results below, which is why the game
    // folder's asset comes first.
    EXPECT_EQ(h.Assets().ResourceRoots(), (std::vector<std::string>{"Game/Resources", "Resources"}));
    auto all = h.Assets().LoadAll<fixtures::Settings>("Settings");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->names, (std::vector<std::string>{"from the game folder"}));
    EXPECT_EQ(all[1], &h.Assets().LoadAsset("Resources/Settings"));
    // A name found in no root gives null here and is not an error.
    EXPECT_EQ(h.Assets().Load<fixtures::Settings>("Missing"), nullptr);
    EXPECT_TRUE(h.Assets().LoadAll<fixtures::Preset>("Settings").empty()) << "another kind at that path";
    EXPECT_EQ(h.Assets().LoadAll<fixtures::Preset>("Presets").size(), 2u) << "a folder: the assets directly in it";

    // An asset added from memory is found by name like one from a file. The same query for presets
    // was empty just before, and the two files of the other kind are still left out of the result.
    auto& added = h.Assets().Add("Settings", std::make_unique<fixtures::Preset>());
    EXPECT_EQ(h.Assets().LoadAll<fixtures::Preset>("Settings"), (std::vector<fixtures::Preset*>{&added}));
    // A name may not climb out of its root, even when the path would lead to an existing asset.
    EXPECT_THROW(h.Assets().LoadAll<fixtures::Preset>("../Resources/Settings"), host::AssetError);
}

TEST_F(TemplateFiles, BuildListScenesLoadThroughTheSceneManager) {
    EXPECT_EQ(h.Scenes().PathAtBuildPosition(0), "Scenes/Main");
    auto load = h.Scenes().LoadSceneAsync(0);
    // The load completes while a frame runs, and one frame is enough here. Success is asserted
    // before the scene is taken from the operation.
    h.RunFrame(0.016f);
    ASSERT_TRUE(load->Succeeded());
    host::Scene& scene = *load->GetScene();
    // Roots keep a fixed order, so the checks below can address them by position.
    ASSERT_EQ(scene.RootCount(), 3u);
    EXPECT_EQ(scene.RootAt(0).Name(), "Camera");
    EXPECT_EQ(scene.RootAt(1).Name(), "Cube");
    EXPECT_EQ(scene.RootAt(2).GetComponent<NumberCube>()->buddy.Get(), &scene.RootAt(0))
        << "references between the roots of a scene";
    EXPECT_EQ(scene.RootAt(1).GetComponent<NumberCube>()->creates, 1);
}

TEST_F(TemplateFiles, DumpsShowEveryDescribedField) {
    SceneObject& cube = Load("Templates/Labelled").Instantiate();
    const std::string dump = host::DumpObject(cube);
    // Fragments are looked for instead of comparing the whole text, which leaves the order and
    // layout of the dump free to change. A component reference prints as its kind and object path,
    // an object reference as a path, and an asset reference as its file. The disabled entry
    // belongs to the shadow's label, so the dump has to go down into children.
    for (const char* expected : {"\"kind\": \"NumberCube\"", "\"number\": 12", "\"solid\": true", "\"flavour\": \"Sour\"",
                                 "\"label\": \"Label on Cube/Label\"", "\"buddy\": \"Cube/Shadow\"",
                                 "\"settings\": \"Resources/Settings.json\"", "\"enabled\": false"})
        EXPECT_NE(dump.find(expected), std::string::npos) << expected << " in\n" << dump;
    const std::string asset = host::DumpAsset(h.Assets().LoadAsset("Resources/Settings"), h.Types());
    // Map keys of an enum type are written by name, not by number.
    EXPECT_NE(asset.find("\"Android\": \"Resources/Presets/Mobile.json\""), std::string::npos) << asset;
    EXPECT_NE(NumberCube::Describe().Summary().find("number: uint32"), std::string::npos);
    EXPECT_NE(NumberCube::Describe().Summary().find("extraLabels: list of Ref<Label>"), std::string::npos);
}

}  // namespace
