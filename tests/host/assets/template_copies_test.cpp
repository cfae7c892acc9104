// A template decodes its authored values once and copies them into later
// instances; values that name objects of the file are decoded for each
// instance. Every instance must come out as if decoded on its own.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/assets/describe.h"
#include "host/assets/template.h"
#include "host/assets/type_registry.h"
#include "host/host.h"
#include "support/asset_fixtures.h"
#include "support/temp_dir.h"

namespace {

using fixtures::FindByName;
using host::SceneObject;

// These initial values differ from the ones the component below gives its member. A decode that
// started from a blank struct would show up as 1, "plain" or 0.
struct Tuning {
    static const host::TypeDescription& Describe() {
        // The description is built on the first call and lives until the program ends, so the
        // returned reference stays valid.
        static const host::TypeDescription type = host::DescribeType<Tuning>("Tuning")
                                                      .Field("speed", &Tuning::speed)
                                                      .Field("name", &Tuning::name)
                                                      .Field("count", &Tuning::count)
                                                      .Build();
        return type;
    }
    float speed = 1.0f;
    std::string name = "plain";
    std::int32_t count = 0;
};

// A struct that names an object: a later value for it that names none
// still merges into what this instance's earlier value named.
struct Link {
    static const host::TypeDescription& Describe() {
        static const host::TypeDescription type =
            host::DescribeType<Link>("Link").Field("target", &Link::target).Field("note", &Link::note).Build();
        return type;
    }
    host::Ref<SceneObject> target;
    std::string note;
};

class Tuned final : public host::Component {
public:
    static const host::TypeDescription& Describe() {
        static const host::TypeDescription type = host::DescribeType<Tuned>("Tuned")
                                                      .Field("tuning", &Tuned::tuning)
                                                      .Field("words", &Tuned::words)
                                                      .Field("partner", &Tuned::partner)
                                                      .Field("friends", &Tuned::friends)
                                                      .Field("link", &Tuned::link)
                                                      .Build();
        return type;
    }
    // Initial values unlike the struct's own: what authoring leaves unset
    // keeps these, in every instance.
    Tuning tuning{5.0f, "mine", 7};
    // An authored list replaces this one and does not add to it, so "initial" must not survive.
    std::vector<std::string> words{"initial"};
    // References to objects of the file differ between instances, so this field, the list after it
    // and the link cannot be copied as they are from an earlier instance.
    host::Ref<SceneObject> partner;
    std::vector<host::Ref<Tuned>> friends;
    Link link;
};

// The fixture types come along because the templates here also use a counter and an event source.
void RegisterTypes(host::TypeRegistry& types) {
    fixtures::RegisterFixtureTypes(types);
    types.Add(Tuned::Describe());
}

// The host is held in an optional because its options are put together in the constructor body.
// The folder is declared before it, so on destruction the host goes first, while its files still
// exist.
class TemplateCopies : public ::testing::Test {
protected:
    TemplateCopies() {
        // The component mixes both sorts of value: the tuning and the words are plain, while the
        // partner, the friends and the link's target name objects of this file. The tuning leaves
        // out its name and count on purpose.
        Write("Templates/Part.json", R"({"kind": "Template", "root": {"name": "Part", "id": "part",
            "components": [{"kind": "Tuned", "id": "tuned", "tuning": {"speed": 4},
                            "words": ["a", "b"], "partner": "#part", "friends": ["#tuned"],
                            "link": {"target": "#other", "note": "first"}}],
            "children": [{"name": "Other", "id": "other"}]}})");
        // The overrides for the two structs each set one member, so what the included file gave
        // the other members has to be kept. The partner is replaced outright, by an object inside
        // the include.
        Write("Templates/Whole.json", R"({"kind": "Template", "root": {"name": "Whole",
            "components": [{"kind": "Counter", "id": "counter"},
                           {"kind": "EventSource", "onClick": [{"target": "#counter", "operation": "Hit"}]}],
            "children": [{"include": "Templates/Part", "id": "p",
                          "set": {"Tuned.partner": "#p/other", "Tuned.tuning": {"name": "set"},
                                  "Tuned.link": {"note": "second"}}}]}})");
        host::HostOptions options = testing_support::QuietOptions();
        options.registerTypes.push_back(RegisterTypes);
        host_.emplace(std::move(options));
        host_->Assets().Mount(folder_.Path());
    }

    void Write(const std::string& name, const std::string& text) {
        // A new folder has no "Templates" directory, so the parent is made before the file is
        // written.
        std::filesystem::create_directories((folder_ / name).parent_path());
        testing_support::TempDir::WriteFile(folder_ / name, text);
    }

    testing_support::TempDir folder_;
    std::optional<host::Host> host_;
};

TEST_F(TemplateCopies, EveryInstanceComesOutAsIfDecodedOnItsOwn) {
    const host::Template& whole = host_->Assets().LoadAsset<host::Template>("Templates/Whole");
    std::vector<SceneObject*> instances;
    // All four are built before any is checked, so an instance that disturbed an earlier one would
    // be noticed.
    for (int i = 0; i < 4; ++i) instances.push_back(&whole.Instantiate());
    for (std::size_t i = 0; i < instances.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "instance " << i);
        SceneObject& root = *instances[i];
        SceneObject* part = FindByName(root, "Part");
        ASSERT_NE(part, nullptr);
        const Tuned* tuned = part->GetComponent<Tuned>();
        ASSERT_NE(tuned, nullptr);
        // The three members come from three layers. The component starts at 5, "mine", 7; the
        // included file makes it 4, "mine", 7; the including file makes it 4, "set", 7.
        EXPECT_EQ(tuned->tuning.speed, 4.0f) << "authored in the included template";
        EXPECT_EQ(tuned->tuning.name, "set") << "set by the including template, over the included value";
        EXPECT_EQ(tuned->tuning.count, 7) << "unset: the component's own initial value";
        EXPECT_EQ(tuned->words, (std::vector<std::string>{"a", "b"}));
        EXPECT_EQ(tuned->partner.Get(), FindByName(*part, "Other")) << "this instance's own object";
        ASSERT_EQ(tuned->friends.size(), 1u);
        // The component names itself in its own file, so a reference carried over from another
        // instance would point at the wrong component.
        EXPECT_EQ(tuned->friends[0].Get(), tuned);
        // The later value for the link gives only a note. Merging it must neither clear the target
        // nor bring in the one another instance resolved.
        EXPECT_EQ(tuned->link.target.Get(), FindByName(*part, "Other")) << "kept under the later value";
        EXPECT_EQ(tuned->link.note, "second");
    }
    // Each instance's listener calls its own counter.
    instances[2]->GetComponent<fixtures::Button>()->onClick.Invoke();
    // Only the counter of instance 2 may have been hit. A listener bound to another instance's
    // counter would leave that one at 0 and raise a different one.
    for (std::size_t i = 0; i < instances.size(); ++i)
        EXPECT_EQ(instances[i]->GetComponent<fixtures::Counter>()->hits, i == 2 ? 1 : 0) << "instance " << i;
}

TEST_F(TemplateCopies, ChangingAnInstanceChangesNoOtherAndNoLaterOne) {
    // The part is loaded directly, without the overrides of the including template, so its tuning
    // keeps the name "mine".
    const host::Template& part = host_->Assets().LoadAsset<host::Template>("Templates/Part");
    Tuned* first = part.Instantiate().GetComponent<Tuned>();
    // The first instance is changed before the second exists, and the second before the third.
    // Values shared with the template would therefore carry over into the next instance.
    first->tuning.name = "changed";
    first->words.push_back("more");
    Tuned* second = part.Instantiate().GetComponent<Tuned>();
    second->words.clear();
    Tuned* third = part.Instantiate().GetComponent<Tuned>();
    for (const Tuned* later : {second, third}) EXPECT_EQ(later->tuning.name, "mine");
    EXPECT_EQ(third->words, (std::vector<std::string>{"a", "b"}));
    // The list holds "a", "b" and "more": clearing the second instance's list did not reach this
    // one.
    EXPECT_EQ(first->words.size(), 3u);
}

}  // namespace
