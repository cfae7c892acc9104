// Object sources: a block of a template object, under a key a source was
// registered with, expands into children of that object through the include
// machinery, with the asset format's error reporting. A tiny fixture source
// stands in for the game's boards.
#include <gtest/gtest.h>

#include <any>
#include <stdexcept>

#include "host/assets/asset_error.h"
#include "host/assets/object_source.h"
#include "host/core/errors.h"
#include "support/asset_fixtures.h"
#include "support/temp_dir.h"

namespace {

using fixtures::FindByName;
using fixtures::NumberCube;
using host::DecodeContext;
using testing_support::TempDir;

// {"template": path, "count": n, "field": "Kind.field"}: n copies of the
// template one unit apart along x, named "<name> i", tagged "Repeated", with
// the field (when given) set to i; the first is "#<object id>/first".
void ReadRepeat(const host::JsonValue& block, host::ObjectSourceNode& node) {
    // The context is shared by every decode below. Its open segments form the field path that an
    // error reports, so where a segment opens and closes decides what the author reads.
    DecodeContext& context = node.Context();
    // A block of another shape is refused before any member is read. `[1, 2]` is reported at plain
    // 'repeat', because no segment is open yet.
    if (!block.IsObject()) context.WrongType(block, "{\"template\": ..., \"count\": ...}");
    std::string path;
    std::uint32_t count = 0;
    std::string field;
    block.ForEachMember([&](const std::string& key, host::JsonValue value) {
        // The segment lives for one member, so a bad count is reported at 'repeat.count' and the
        // path is back to 'repeat' for the next key.
        DecodeContext::Segment segment(context, key);
        if (key == "template") host::Codec<std::string>::Decode(value, path, context);
        else if (key == "count") host::Codec<std::uint32_t>::Decode(value, count, context);
        else if (key == "field") host::Codec<std::string>::Decode(value, field, context);
        else context.Fail("unknown repeat property");
    });
    // Tested once the whole block is read and before any copy is added: 100 passes and 101 fails.
    // No segment is open here, so the plain exception comes out as an asset error at field
    // 'repeat'.
    if (count > 100) throw std::runtime_error("too many copies");
    // An absent "count" leaves 0, so nothing is added and no object gets the name "first".
    for (std::uint32_t i = 0; i < count; ++i) {
        // The lambda closes the "template" segment as soon as the copy exists. A missing asset or
        // an include cycle is thus reported at 'repeat.template', while a fault in a later step is
        // not.
        host::SourcedObject copy = [&] {
            DecodeContext::Segment segment(context, "template");
            return node.AddTemplate(path);
        }();
        // Renaming comes before SetField because a field fault names the object by its current
        // path, as in 'Row/Strip/Post 0'.
        copy.SetName(copy.Name() + " " + std::to_string(i));
        // The offset is added to the position the template authored. Post sits at (0, 0, 2), so
        // copy 2 ends at (2, 0, 2).
        copy.SetLocalPosition(copy.LocalPosition() + host::Vec3(static_cast<float>(i), 0.0f, 0.0f));
        copy.SetTag("Repeated");
        if (!field.empty()) copy.SetField(field, i);
        // One copy alone may take the name, since a name given twice under the same object id is a
        // load error. With the id "row" it becomes "#row/first".
        if (i == 0) node.NameForReferences(copy, "first");
    }
    // The value is kept as a std::uint32_t, and whoever reads the record must any_cast to exactly
    // that type.
    node.Keep(count);
}

void RegisterRepeat(host::TypeRegistry& types) { types.AddObjectSource("repeat", ReadRepeat); }

// Starts from the fixture options so that the fixture component kinds stay known, then adds the
// source. A test that wants the key refused builds its host from the plain fixture options
// instead.
host::HostOptions WithRepeat() {
    host::HostOptions options = fixtures::HostOptions();
    options.registerTypes.push_back(RegisterRepeat);
    return options;
}

// The root is spliced in as raw text, so it has to be a complete JSON object already.
std::string Template(const std::string& root) { return R"({"kind": "Template", "root": )" + root + "}"; }

// A row whose "repeat" block is `block`, under a root that points at its first copy.
std::string Row(const std::string& block) {
    // The root's component names "#row/first", an object that exists only once the child's block
    // has expanded. The reference therefore has to be resolved after expansion, and the block must
    // produce at least one copy for it to find.
    return Template(R"({"name": "Row", "components": [{"kind": "NumberCube", "buddy": "#row/first"}],
        "children": [{"name": "Strip", "id": "row", "transform": {"position": [0, 5, 0]}, "repeat": )" +
                    block + "}]}");
}

// The folder and Post.json are made anew for each test. Hosts are not shared here, because the
// tests differ in which sources they register.
class ObjectSources : public ::testing::Test {
protected:
    ObjectSources() {
        // Post holds a reference to a component of its own child, which lets a test see whether
        // each copy points into itself. Each copy adds two objects, the post and its label.
        Write("Templates/Post.json", Template(R"({"name": "Post", "transform": {"position": [0, 0, 2]},
            "components": [{"kind": "NumberCube", "label": "#label"}],
            "children": [{"name": "Label", "components": [{"kind": "Label", "id": "label"}]}]})"));
    }
    void Write(const std::string& path, const std::string& text) { TempDir::WriteFile(dir / path, text); }
    // Mounts the folder and returns the text of the load error. A load that succeeds gives
    // "(loaded)", which matches no expected message, so it fails the caller's comparison; an
    // exception of another type is not caught here.
    std::string LoadFailure(host::Host& h, const std::string& path) {
        h.Assets().Mount(dir.Path());
        try {
            h.Assets().LoadAsset(path);
        } catch (const host::AssetError& e) {
            // A load that fails part way must leave no half-built objects in the active scene.
            EXPECT_EQ(h.Scenes().ActiveScene().RootCount(), 0u);
            return e.what();
        }
        return "(loaded)";
    }

    TempDir dir;
};

TEST_F(ObjectSources, ABlockBecomesChildrenBuiltFromTemplates) {
    Write("Row.json", Row(R"({"template": "Templates/Post", "count": 3, "field": "NumberCube.number"})"));
    host::Host h(WithRepeat());
    h.Assets().Mount(dir.Path());
    const auto& row = h.Assets().LoadAsset<host::Template>("Row");
    // One root, one strip and three copies of two objects each: 1 + 1 + 3 * 2 = 8.
    EXPECT_EQ(row.ObjectCount(), 8u) << "the root, the strip and three posts with their labels";
    // Two instances are made so that the checks on references can tell one instance's objects from
    // the other's.
    for (int copy = 0; copy < 2; ++copy) {
        host::SceneObject& root = row.Instantiate();
        host::SceneObject* strip = FindByName(root, "Strip");
        ASSERT_NE(strip, nullptr);
        ASSERT_EQ(strip->ChildCount(), 3u);
        for (std::uint32_t i = 0; i < 3; ++i) {
            host::SceneObject& post = strip->ChildAt(i);
            EXPECT_EQ(post.Name(), "Post " + std::to_string(i));
            EXPECT_EQ(post.Tag(), "Repeated");
            EXPECT_EQ(post.GetTransform().LocalPosition(), host::Vec3(static_cast<float>(i), 0, 2))
                << "the template's own position, moved by the source";
            auto* numbers = post.GetComponent<NumberCube>();
            ASSERT_NE(numbers, nullptr);
            EXPECT_EQ(numbers->number, i);
            ASSERT_TRUE(numbers->label);
            EXPECT_EQ(numbers->label->GetSceneObject().Parent(), &post) << "each copy's references stay inside it";
        }
        EXPECT_EQ(root.GetComponent<NumberCube>()->buddy.Get(), &strip->ChildAt(0)) << "its own copy's first post";
    }
    // The block leaves one record, however many copies it made, and its path is that of the object
    // holding the block.
    ASSERT_EQ(row.SourceRecords().size(), 1u);
    EXPECT_EQ(row.SourceRecords()[0].source, "repeat");
    EXPECT_EQ(row.SourceRecords()[0].objectPath, "Row/Strip");
    EXPECT_EQ(std::any_cast<std::uint32_t>(row.SourceRecords()[0].data), 3u);

    // Included elsewhere, the records come along with their objects' new paths.
    Write("Outer.json", Template(R"({"name": "Outer", "children": [{"include": "Row", "name": "Renamed"}]})"));
    // The include renames the root of Row, so the path "Row/Strip" is rebuilt under the new parent
    // and name.
    const auto& outer = h.Assets().LoadAsset<host::Template>("Outer");
    ASSERT_EQ(outer.SourceRecords().size(), 1u);
    EXPECT_EQ(outer.SourceRecords()[0].objectPath, "Outer/Renamed/Strip");
}

TEST_F(ObjectSources, FaultsNameTheFileTheObjectAndTheFieldInsideTheBlock) {
    struct Case {
        const char* block;
        const char* message;
    };
    // Faults in the block itself are reported on the strip under 'repeat'. Faults from setting a
    // field are reported on the copy, with the field as the block spelled it.
    const Case cases[] = {
        {R"({"template": "Templates/Post", "count": "three"})",
         "Row.json: object 'Row/Strip', field 'repeat.count': expected a whole number from 0 to 4294967295, got \"three\""},
        {R"({"template": "Templates/Nope", "count": 1})",
         "Row.json: object 'Row/Strip', field 'repeat.template': there is no asset 'Templates/Nope.json'"},
        {R"({"template": "Row", "count": 1})", "Row.json: object 'Row/Strip', field 'repeat.template': include cycle: "},
        {R"({"template": "Templates/Post", "count": 1, "field": "NumberCube.nmber"})",
         "Row.json: object 'Row/Strip/Post 0', field 'NumberCube.nmber': NumberCube has no field 'nmber'"},
        {R"({"template": "Templates/Post", "count": 1, "field": "Label.text"})",
         "Row.json: object 'Row/Strip/Post 0', field 'Label.text': the object has no Label component"},
        {R"({"template": "Templates/Post", "count": 1, "field": "NumberCube.label"})",
         "Row.json: object 'Row/Strip/Post 0', field 'NumberCube.label': expected a reference"},
        {R"({"template": "Templates/Post", "count": 101})", "Row.json: object 'Row/Strip', field 'repeat': too many copies"},
        {R"([1, 2])", "Row.json: object 'Row/Strip', field 'repeat': expected {\"template\": ..., \"count\": ...}, got [1,2]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        Write("Row.json", Row(c.block));
        // A new host for each case has not loaded an earlier Row.json, so it reads the text just
        // written.
        host::Host h(WithRepeat());
        const std::string message = LoadFailure(h, "Row");
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix. The include cycle case needs that, since its message goes on after the expected
        // part.
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
    }
}

TEST_F(ObjectSources, OnlyRegisteredKeysAreBlocks) {
    Write("Row.json", Row(R"({"template": "Templates/Post", "count": 1})"));
    // The same file is an error on a host without the source: the key is then an unknown property,
    // and the list of allowed ones does not offer it.
    host::Host without(fixtures::HostOptions());
    EXPECT_EQ(LoadFailure(without, "Row"),
              "Row.json: object 'Row/Strip', field 'repeat': unknown object property; an object has name, id, tag, "
              "layer, active, transform, components, children");
    Write("Odd.json", Template(R"({"name": "Odd", "colour": 1})"));
    host::Host with(WithRepeat());
    // Registered keys are appended to the list of allowed properties, so the message depends on
    // the host's registrations.
    EXPECT_EQ(LoadFailure(with, "Odd"),
              "Odd.json: object 'Odd', field 'colour': unknown object property; an object has name, id, tag, layer, "
              "active, transform, components, children, repeat");

    // A key can be neither registered twice nor taken from the object format's own properties. The
    // refused attempts leave the first registration in place.
    EXPECT_THROW(with.Types().AddObjectSource("repeat", ReadRepeat), host::HostError) << "taken";
    EXPECT_THROW(with.Types().AddObjectSource("children", ReadRepeat), host::HostError) << "the format's own";
    EXPECT_NE(with.Types().FindObjectSource("repeat"), nullptr);
    // Registrations belong to one host and do not show up in another.
    EXPECT_EQ(without.Types().FindObjectSource("repeat"), nullptr);
}

TEST_F(ObjectSources, ANameForReferencesIsUniqueInItsFile) {
    host::Host h(WithRepeat());
    // The source is added after the host is built, which works because nothing has been loaded
    // yet. It ignores its block, so an empty one is enough below.
    h.Types().AddObjectSource("twin", [](const host::JsonValue&, host::ObjectSourceNode& node) {
        for (int i = 0; i < 2; ++i) node.NameForReferences(node.AddTemplate("Templates/Post"), "same");
    });
    Write("Twice.json", Template(R"({"name": "Twice", "id": "pair", "twin": {}})"));
    // Both copies become 'pair/same' under the object's id. The clash is reported at 'id', the
    // field such names are built from, and the message mentions the block that added them.
    EXPECT_EQ(LoadFailure(h, "Twice"), "Twice.json: object 'Twice', field 'id': the id 'pair/same' of an object the "
                                      "'twin' block added is used twice in this file");
}

}  // namespace
