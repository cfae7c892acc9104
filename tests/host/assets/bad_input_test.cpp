// Every malformed asset fails with one error naming the file, the object
// path and the field; nothing half-loads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "support/asset_fixtures.h"
#include "host/assets/asset_error.h"
#include "host/assets/asset_paths.h"
#include "host/core/message_text.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Wraps the JSON text of a root object in a template asset. The text is pasted in as it is, so a
// case can pass broken or absurdly deep JSON through it.
std::string Template(const std::string& root) { return R"({"kind": "Template", "root": )" + root + "}"; }

// Nested(2) gives [[1]]. The cases use it on both sides of the bound of 128: 20000 levels are
// refused by the parser, while 120 levels plus the four of the surrounding template make 124,
// which parse and go on to fail as a value of the wrong type.
std::string Nested(int depth, const std::string& inner = "1") {
    return std::string(static_cast<std::size_t>(depth), '[') + inner + std::string(static_cast<std::size_t>(depth), ']');
}
// A level here costs two levels of JSON nesting, the object and its children array, so 10000
// objects nest over 20000 deep. The text is built in a loop, without recursion of its own.
std::string NestedChildren(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += R"({"name": "N", "children": [)";
    text += R"({"name": "Leaf"})";
    for (int i = 0; i < depth; ++i) text += "]}";
    return Template(text);
}
using Files = std::vector<std::pair<std::string, std::string>>;
// T0 is one object; each further file includes the one before twice.
Files IncludesDoubling(int files) {
    // File n expands to 2^(n+1) - 1 objects: 1, 3, 7 and so on. T14 holds 32767, so T15 has room
    // for it once, at 32768 objects, but the second include would make 65535 and pass the bound of
    // 50000. That is why the case expects the error at children[1] of T15, although T20 is the
    // asset loaded.
    Files out{{"T0.json", Template(R"({"name": "T0"})")}};
    for (int i = 1; i < files; ++i)
        out.push_back({"T" + std::to_string(i) + ".json",
                       Template(R"({"name": "T)" + std::to_string(i) + R"(", "children": [{"include": "T)" +
                                std::to_string(i - 1) + R"("}, {"include": "T)" + std::to_string(i - 1) + R"("}]})")});
    return out;
}
// Each file includes the next one (`forward`) or the one before.
Files IncludeChain(int files, bool forward) {
    Files out;
    for (int i = 0; i < files; ++i) {
        // The file at the end of the chain, C0 or the highest number, has no children; without
        // that stop the last include would name a file that does not exist.
        const int other = forward ? i + 1 : i - 1;
        const bool last = forward ? i == files - 1 : i == 0;
        const std::string children =
            last ? "" : R"(, "children": [{"include": "C)" + std::to_string(other) + R"("}])";
        // Loading C39 of 40 files goes down to C0 within the limit of 64 assets referring to one
        // another. The include bound is met at C33, which has 33 includes below it, C32 to C0.
        // With 70 files loaded from C0, the other limit comes first, at C64, the 65th asset of the
        // chain.
        out.push_back({"C" + std::to_string(i) + ".json", Template(R"({"name": "C)" + std::to_string(i) + "\"" + children + "}")});
    }
    return out;
}

// Files every case can use.
const std::vector<std::pair<std::string, std::string>> kCommonFiles = {
    {"Templates/Counter.json", Template(R"({"name": "Counter", "components": [{"kind": "Counter", "id": "counter"}]})")},
};

// One row of the table: the files to write, the asset to load and what its error has to say.
struct BadAsset {
    // Becomes part of the test's name, so it has to be unique in the table and made of letters and
    // digits.
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    // The asset's path inside the folder, written without the .json that the messages show.
    const char* load;
    std::vector<std::string> expected;  // parts of the message
    // Runs after the files are written and before the folder is mounted, for what plain text files
    // cannot express: a symbolic link or a file of enormous size. Rows that need neither leave it
    // out.
    std::function<void(const fs::path& folder)> prepare = {};
};

const BadAsset kCases[] = {
    {"InvalidJsonGivesLineAndColumn",
     {{"Bad.json", "{\n  \"kind\": \"Template\",\n  \"root\": {\"name\" \"x\"}\n}"}},
     "Bad",
     {"Bad.json:3:21: invalid JSON: syntax error while parsing object separator"}},
    {"NotAnObject", {{"Bad.json", "[1, 2]"}}, "Bad", {"Bad.json: an asset file holds one JSON object"}},
    {"MissingAsset", {}, "Nope", {"there is no asset 'Nope.json'"}},
    {"UnknownAssetKind", {{"Bad.json", R"({"kind": "Nope"})"}}, "Bad", {"Bad.json: field 'kind': unknown asset kind 'Nope'"}},
    {"ComponentKindAsAsset", {{"Bad.json", R"({"kind": "Label"})"}}, "Bad", {"field 'kind': 'Label' is a component kind"}},
    {"UnknownComponentKind",
     {{"Bad.json", Template(R"({"name": "Root", "components": [{"kind": "Nope"}]})")}},
     "Bad",
     {"Bad.json: object 'Root', field 'components[0].kind': unknown component kind 'Nope'"}},
    {"UnknownField",
     {{"Bad.json", Template(R"({"name": "Root", "components": [{"kind": "Label", "txt": "x"}]})")}},
     "Bad",
     {"Bad.json: object 'Root', field 'Label.txt': Label has no field 'txt' (its fields: text, colour)"}},
    {"UnknownObjectProperty",
     {{"Bad.json", Template(R"({"name": "Root", "colour": 1})")}},
     "Bad",
     {"object 'Root', field 'colour': unknown object property"}},
    {"UnknownConfigurationField",
     {{"Bad.json", R"({"kind": "FixtureSettings", "nmes": []})"}},
     "Bad",
     {"Bad.json: field 'nmes': FixtureSettings has no field 'nmes'"}},
    {"WrongType",
     {{"Bad.json", Template(R"({"name": "Root", "children": [{"name": "Child",
        "components": [{"kind": "NumberCube", "number": "abc"}]}]})")}},
     "Bad",
     {"Bad.json: object 'Root/Child', field 'NumberCube.number': expected a whole number from 0 to 4294967295, got \"abc\""}},
    {"NegativeUnsigned",
     {{"Bad.json", Template(R"({"name": "Root", "components": [{"kind": "NumberCube", "number": -1}]})")}},
     "Bad",
     {"field 'NumberCube.number': expected a whole number from 0 to 4294967295, got -1"}},
    {"WrongTypeInsideAList",
     {{"Bad.json", R"({"kind": "FixtureSettings", "levels": [{"prefab": null}, {"flavour": "Salty"}]})"}},
     "Bad",
     {"Bad.json: field 'levels[1].flavour': expected one of Plain, Sweet, Sour, got \"Salty\""}},
    {"UnknownMapKey",
     {{"Bad.json", R"({"kind": "FixtureSettings", "platformPresets": {"Androd": null}})"}},
     "Bad",
     {"field 'platformPresets.Androd': 'Androd' is not a PlatformId; expected one of LinuxPlayer, "}},
    {"DanglingReference",
     {{"Bad.json", Template(R"({"name": "Root", "components": [{"kind": "NumberCube", "label": "#nothing"}]})")}},
     "Bad",
     {"object 'Root', field 'NumberCube.label': '#nothing' names no object or component of this file"}},
    {"ReferenceToAnObjectWithoutTheComponent",
     {{"Bad.json", Template(R"({"name": "Root", "id": "root", "components": [{"kind": "NumberCube", "label": "#root"}]})")}},
     "Bad",
     {"field 'NumberCube.label': '#root' names an object without a Label component"}},
    {"ReferenceToAnotherComponentKind",
     {{"Bad.json", Template(R"({"name": "Root", "components": [{"kind": "NumberCube", "id": "n", "label": "#n"}]})")}},
     "Bad",
     {"field 'NumberCube.label': '#n' is a NumberCube component, not a Label"}},
    {"DanglingAssetReference",
     {{"Bad.json", Template(R"({"name": "Root", "components": [{"kind": "NumberCube", "settings": "Resources/Missing"}]})")}},
     "Bad",
     {"Bad.json: object 'Root', field 'NumberCube.settings': there is no asset 'Resources/Missing.json'"}},
    {"AssetReferenceOfAnotherKind",
     {{"Bad.json", Template(R"({"name": "Root", "components": [{"kind": "NumberCube", "settings": "Templates/Counter"}]})")}},
     "Bad",
     {"field 'NumberCube.settings': 'Templates/Counter' is a Template asset, not a FixtureSettings"}},
    {"InFileReferenceFromAConfigurationAsset",
     {{"Bad.json", R"({"kind": "FixtureSettings", "editorPreset": "#preset"})"}},
     "Bad",
     {"Bad.json: field 'editorPreset': expected an asset path, got \"#preset\""}},
    {"IncludeCycle",
     {{"A.json", Template(R"({"name": "A", "children": [{"include": "B"}]})")},
      {"B.json", Template(R"({"include": "A"})")}},
     "A",
     {"B.json: field 'root.include': include cycle: A.json -> B.json -> A.json"}},
    {"TemplateIncludingItself",
     {{"Self.json", Template(R"({"name": "Self", "children": [{"include": "Self.json"}]})")}},
     "Self",
     {"Self.json: object 'Self', field 'children[0].include': include cycle: Self.json -> Self.json"}},
    {"MissingInclude",
     {{"Bad.json", Template(R"({"name": "Root", "children": [{"include": "Templates/Nope"}]})")}},
     "Bad",
     {"object 'Root', field 'children[0].include': there is no asset 'Templates/Nope.json'"}},
    {"OverrideOfAMissingComponent",
     {{"Bad.json", Template(R"({"include": "Templates/Counter", "set": {"Label.text": "x"}})")}},
     "Bad",
     {"object 'Counter', field 'set.Label.text': the included root has no Label component"}},
    {"SetWithoutInclude",
     {{"Bad.json", Template(R"({"name": "Root", "set": {"Label.text": "x"}})")}},
     "Bad",
     {"object 'Root', field 'set': 'set' changes the fields of an included template"}},
    {"IdUsedTwice",
     {{"Bad.json", Template(R"({"name": "Root", "id": "x", "children": [{"name": "Child", "id": "x"}]})")}},
     "Bad",
     {"object 'Root/Child', field 'id': the id 'x' is used twice in this file"}},
    {"LayerOutOfRange",
     {{"Bad.json", Template(R"({"name": "Root", "layer": 40})")}},
     "Bad",
     {"object 'Root', field 'layer': a layer is a whole number from 0 to 31, got 40"}},
    {"ListenerToAnUnknownOperation",
     {{"Bad.json", Template(R"({"name": "Root", "components": [{"kind": "Counter", "id": "counter"},
        {"kind": "EventSource", "onClick": [{"target": "#counter", "operation": "Jump"}]}]})")}},
     "Bad",
     {"object 'Root', field 'EventSource.onClick[0].operation': '#counter' has no operation 'Jump'"}},
    {"ListenerThatDoesNotFitTheEvent",
     {{"Bad.json", Template(R"({"name": "Root", "components": [{"kind": "Counter", "id": "counter"},
        {"kind": "EventSource", "onClick": [{"target": "#counter", "operation": "Add"}]}]})")}},
     "Bad",
     {"field 'EventSource.onClick[0].operation': Add(int32) does not fit an event that passes ()"}},
    {"PathClimbingOut",
     {{"Bad.json", Template(R"({"name": "Root", "components": [{"kind": "NumberCube", "settings": "Resources/../../outside"}]})")}},
     "Bad",
     {"field 'NumberCube.settings': the asset path 'Resources/../../outside' climbs out with '..'"}},
    {"SceneReferenceClimbingOut",
     {{"Bad.json", R"({"kind": "FixtureSettings", "scene": "../Scenes/Main"})"}},
     "Bad",
     {"Bad.json: field 'scene': the asset path '../Scenes/Main' climbs out with '..'"}},
    {"AbsolutePath",
     {{"Bad.json", Template(R"({"name": "Root", "children": [{"include": "/etc/passwd"}]})")}},
     "Bad",
     {"field 'children[0].include': the asset path '/etc/passwd' is absolute"}},
    {"SymbolicLinkLeadingOutside",
     {{"Bad.json", Template(R"({"include": "Linked/Outside"})")}},
     "Bad",
     {"Bad.json: field 'root.include': the asset 'Linked/Outside.json' leads outside the asset folder"},
     [](const fs::path& folder) {
         // The target lies beside the asset folder, still inside the test's temporary directory.
         // It is a valid template, so the place it lies in is the one thing wrong with it.
         TempDir::WriteFile(folder.parent_path() / "outside" / "Outside.json", Template(R"({"name": "Outside"})"));
         // The path Linked/Outside has no '..' and is not absolute, so checking its text finds
         // nothing. The fault shows once the link is resolved.
         fs::create_directory_symlink(folder.parent_path() / "outside", folder / "Linked");
     }},
    // Readers recurse over values and objects: nesting is bounded where the file is parsed.
    {"DeeplyNestedFieldValue",
     {{"Bad.json", Template(R"({"name": "Root", "components": [{"kind": "Label", "text": )" + Nested(20000) + "}]}")}},
     "Bad",
     {"Bad.json: invalid JSON: values nest more than 128 deep"}},
    {"DeeplyNestedChildren", {{"Bad.json", NestedChildren(10000)}}, "Bad", {"Bad.json: invalid JSON: values nest more than 128 deep"}},
    {"DeepWrongTypedValueGivesAShortExcerpt",
     {{"Bad.json", Template(R"({"name": "Root", "components": [{"kind": "Label", "text": )" + Nested(120) + "}]}")}},
     "Bad",
     {"field 'Label.text': expected a string, got " + std::string(57, '[') + "..."}},
    {"LongStringGivesAShortExcerpt",
     {{"Bad.json", R"({"kind": "FixtureSettings", "levels": ")" + std::string(100000, 'x') + "\"}"}},
     "Bad",
     {"got \"" + std::string(56, 'x') + "..."}},
    {"NumberBeyondADouble",
     {{"Bad.json", Template(R"({"name": "Root", "components": [{"kind": "NumberCube", "number": 1e400}]})")}},
     "Bad",
     {"Bad.json: invalid JSON: number overflow parsing '1e400'"}},
    // A sparse file of 20 GB: refused from its size, before anything is read.
    {"FileBeyondTheSizeLimit",
     {{"Huge.json", Template(R"({"name": "Root"})")}},
     "Huge",
     {"Huge.json: the file is larger than 16 MiB, more than any such file holds"},
     [](const fs::path& folder) { fs::resize_file(folder / "Huge.json", std::uintmax_t{20} << 30); }},
    // 21 files of under 200 bytes used to expand to 2 million objects.
    {"IncludesExpandingBeyondTheObjectBound",
     IncludesDoubling(21),
     "T20",
     {"T15.json: object 'T15', field 'children[1].include': including 'T14.json': with its includes and boards it "
      "would hold more than 50000 objects"}},
    {"IncludesNestingTooDeep",
     IncludeChain(40, false),
     "C39",
     {"C33.json: object 'C33', field 'children[0].include': including 'C32.json': includes nest more than 32 "
      "templates deep"}},
    {"AssetsReferringToEachOtherTooDeep",
     IncludeChain(70, true),
     "C0",
     {"C64.json: assets refer to one another more than 64 deep (C0.json -> ... -> C63.json -> C64.json)"}},
    // Messages stay on one line of valid UTF-8.
    {"FieldNameWithALineBreak",
     {{"Bad.json", R"({"kind": "FixtureSettings", "na\nmes": []})"}},
     "Bad",
     {"Bad.json: field 'na\\nmes': FixtureSettings has no field 'na\\nmes'"}},
    {"BuildListPositionUsedTwice",
     {{"Scenes/A.json", R"({"kind": "Scene", "objects": []})"}, {"Scenes/B.json", R"({"kind": "Scene", "objects": []})"},
      {"List.json", R"({"kind": "BuildList", "scenes": [{"position": 0, "path": "Scenes/A"}, {"position": 0, "path": "Scenes/B"}]})"}},
     "List",
     {"List.json: field 'scenes[1].position': the position 0 is used twice"}},
    {"BuildListNamingAMissingScene",
     {{"List.json", R"({"kind": "BuildList", "scenes": [{"position": 0, "path": "Scenes/Nope"}]})"}},
     "List",
     {"List.json: field 'scenes[0].path': there is no asset 'Scenes/Nope.json'"}},
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name for a failing case;
// without it the struct would appear as a dump of its bytes.
void PrintTo(const BadAsset& c, std::ostream* out) { *out << c.name; }

class BadAssets : public ::testing::TestWithParam<BadAsset> {};

// Loads the row's asset in a fresh host and folder, then checks three things: the message holds
// the expected parts, it stays short and printable, and the scene is still empty.
TEST_P(BadAssets, FailWithOneErrorNamingFileObjectAndField) {
    const BadAsset& c = GetParam();
    // Most rows call their file Bad.json, so they need a directory each to keep one row's file
    // from being read by another.
    TempDir dir;
    const fs::path folder = dir / "assets";
    // Writing these also creates the asset folder for the row that has no files of its own.
    // Mounting a missing folder would throw outside the try block and hide the error that row is
    // about.
    for (const auto& [path, text] : kCommonFiles) TempDir::WriteFile(folder / path, text);
    for (const auto& [path, text] : c.files) TempDir::WriteFile(folder / path, text);
    if (c.prepare) c.prepare(folder);
    host::Host h(fixtures::HostOptions());
    h.Assets().Mount(folder);
    try {
        h.Assets().LoadAsset(c.load);
        // Records the failure without leaving the test, so the check for leftover objects below
        // still runs.
        ADD_FAILURE() << "the asset loaded";
    } catch (const host::AssetError& e) {
        const std::string message = e.what();
        // Looks for parts of the message, so a row may leave out what it does not care about, such
        // as the file name.
        for (const auto& part : c.expected) EXPECT_NE(message.find(part), std::string::npos) << message;
        // Escaping a text that is already one clean line changes nothing, so equality shows that
        // the message was escaped. The row with a line break in a field name depends on this: its
        // break has to appear as a backslash and an n.
        EXPECT_EQ(host::EscapeForMessage(message), message) << "one line of valid UTF-8";
        // Holds even for the row whose faulty value is 100000 characters long, because the message
        // quotes an excerpt.
        EXPECT_LT(message.size(), 1000u);
    }
    EXPECT_EQ(h.Scenes().ActiveScene().RootCount(), 0u) << "no objects were made";
}

// Names each test after its row instead of its index, so a row can be added in the middle without
// renaming the others.
INSTANTIATE_TEST_SUITE_P(Table, BadAssets, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BadAsset>& info) { return std::string(info.param.name); });

// For tests that write their own files and decide themselves when to mount. The asset folder does
// not exist until something is written or created in it, so Write comes before Mount.
class AssetFolder : public ::testing::Test {
protected:
    void Write(const std::string& path, const std::string& text) { TempDir::WriteFile(folder / path, text); }

    TempDir dir;
    // Depends on dir being declared above it, since members are initialised in that order. They
    // are destroyed in reverse, so the host goes before the temporary directory does.
    fs::path folder = dir / "assets";
    host::Host h{fixtures::HostOptions()};
};

TEST_F(AssetFolder, AFailingInstantiationLeavesNoObjectsBehind) {
    // The value is valid JSON of the right type, so the template loads; the fault shows when the
    // value is applied to a component. It sits on the child, which means the root with its
    // NumberCube has to vanish as well.
    Write("Fragile.json", Template(R"({"name": "Root", "components": [{"kind": "NumberCube"}], "children": [
        {"name": "Child", "components": [{"kind": "FragileHolder", "fragile": true}]}]})"));
    h.Assets().Mount(folder);
    const auto& fragile = h.Assets().LoadAsset<host::Template>("Fragile");
    // The counter is static and shared by the whole test program, so it is set back to zero right
    // before the attempt.
    fixtures::FragileHolder::created = 0;
    try {
        fragile.Instantiate();
        ADD_FAILURE() << "instantiated";
    } catch (const host::AssetError& e) {
        EXPECT_STREQ(e.what(), "Fragile.json: object 'Root/Child', field 'FragileHolder.fragile': this value cannot be applied");
    }
    EXPECT_EQ(h.Scenes().ActiveScene().RootCount(), 0u);
    EXPECT_EQ(fixtures::FragileHolder::created, 0) << "no creation step ran";
    // Runs a frame over the emptied scene, so that anything still queued for the abandoned objects
    // would get its turn here.
    h.RunFrame(0.016f);
}

TEST_F(AssetFolder, AFailedLoadKeepsNothingAndCanBeTriedAgain) {
    // Loading the settings loads the preset they refer to, and the preset holds the fault: a word
    // where a whole number belongs.
    Write("Resources/Settings.json", R"({"kind": "FixtureSettings", "editorPreset": "Presets/Editor"})");
    Write("Presets/Editor.json", R"({"kind": "FixturePreset", "TargetFrameRate": "fast"})");
    h.Assets().Mount(folder);
    try {
        h.Assets().LoadAsset("Resources/Settings");
        ADD_FAILURE() << "loaded";
    } catch (const host::AssetError& e) {
        EXPECT_STREQ(e.what(), "Presets/Editor.json: field 'TargetFrameRate': expected a whole number from "
                               "-2147483648 to 2147483647, got \"fast\"")
            << "the fault is named where it is, not where it was referred to";
    }
    // Repairs the file under the same host and mount. If the failed attempt had left the preset or
    // the settings in the database, the second load would meet that remainder instead of the new
    // text.
    Write("Presets/Editor.json", R"({"kind": "FixturePreset", "TargetFrameRate": 90})");
    auto& settings = h.Assets().LoadAsset<fixtures::Settings>("Resources/Settings");
    EXPECT_EQ(settings.editorPreset->TargetFrameRate(), 90) << "nothing half-loaded was kept";
}

TEST_F(AssetFolder, ABrokenSceneFailsItsLoadWithTheErrorLogged) {
    Write("BuildList.json", R"({"kind": "BuildList", "scenes": [{"position": 0, "path": "Scenes/Broken"}]})");
    // The faulty object comes second, after a valid one with a Label, so a loader that built
    // objects while reading would leave that Label behind.
    Write("Scenes/Broken.json", R"({"kind": "Scene", "objects": [{"name": "Fine", "components": [{"kind": "Label"}]},
        {"name": "Bad", "components": [{"kind": "Label", "text": 5}]}]})");
    h.Assets().Mount(folder);
    auto capture = h.Log().StartCapture();
    // A scene's failure is not thrown at the caller: the load counts as done after the frame but
    // not as succeeded, and the reason goes to the log.
    auto load = h.Scenes().LoadSceneAsync(0);
    h.RunFrame(0.016f);
    EXPECT_TRUE(load->IsDone());
    EXPECT_FALSE(load->Succeeded());
    EXPECT_TRUE(capture->Contains(host::LogLevel::Error,
                                  "SceneManager: cannot load the scene 'Scenes/Broken': Scenes/Broken.json: object 'Bad', "
                                  "field 'Label.text': expected a string, got 5"))
        << (capture->Lines().empty() ? "" : capture->Lines().back().text);
    // The Label of the valid first object must not exist either: a scene loads whole or not at
    // all.
    EXPECT_EQ(h.FindComponent<fixtures::Label>(true), nullptr);
}

// A resource root that is a link leading out of the folder is refused, and
// the message names the link, not some path with ".." nobody wrote.
TEST_F(AssetFolder, AResourcesFolderLinkedOutsideIsRefusedNamingTheLink) {
    TempDir::WriteFile(dir / "outside" / "Resources" / "Settings.json", R"({"kind": "FixtureSettings"})");
    // Only the parent is made as a real folder. Resources itself is the link, so the name must
    // still be free when the link is created.
    fs::create_directories(folder / "Game");
    fs::create_directory_symlink(dir / "outside" / "Resources", folder / "Game" / "Resources");
    h.Assets().Mount(folder);
    try {
        // The name is given relative to a Resources folder, and the one it is found in lies below
        // Game, as the path in the message shows.
        h.Assets().Load<fixtures::Settings>("Settings");
        ADD_FAILURE() << "loaded";
    } catch (const host::AssetError& e) {
        // The expected target is resolved with canonical because the temporary directory may
        // itself be reached through a link, while the message gives the real path.
        EXPECT_EQ(std::string(e.what()),
                  "the asset 'Game/Resources/Settings.json' leads outside the asset folder: 'Game/Resources' is a "
                  "symbolic link to '" + fs::canonical(dir / "outside" / "Resources").string() + "'");
    }
}

TEST_F(AssetFolder, IsFoundWhereGivenNextToTheProgramOrInTheDataFolder) {
    const fs::path program = dir / "prefix" / "bin";
    fs::create_directories(program);
    // With no folder asked for and none found the result is empty, not an error. A folder asked
    // for by name that does not exist throws instead, as checked at the end.
    EXPECT_FALSE(host::FindAssetFolder({}, program));
    fs::create_directories(dir / "prefix" / "share" / "numbercubes" / "assets");
    // From prefix/bin the data folder is reached through '..'; the result is expected in its
    // normal form, without that step.
    EXPECT_EQ(host::FindAssetFolder({}, program), (dir / "prefix" / "share" / "numbercubes" / "assets").lexically_normal());
    fs::create_directories(program / "assets");
    EXPECT_EQ(host::FindAssetFolder({}, program), program / "assets") << "next to the program comes first";
    // A folder given explicitly wins over the one beside the program, which exists by now, and it
    // need not be called assets.
    EXPECT_EQ(host::FindAssetFolder(folder.parent_path(), program), folder.parent_path());
    EXPECT_THROW(host::FindAssetFolder(dir / "missing", program), host::AssetError);
    EXPECT_THROW(h.Assets().Mount(dir / "missing"), host::AssetError);
}

// A program moved away from its data folder finds the assets through
// $XDG_DATA_DIRS: the first listed folder that holds numbercubes/assets, with
// relative entries ignored; the program's own surroundings come first.
TEST_F(AssetFolder, IsFoundThroughXdgDataDirsWhenNotBesideTheProgram) {
    const fs::path program = dir / "elsewhere" / "bin";
    fs::create_directories(program);
    const fs::path first = dir / "first" / "share", second = dir / "second" / "share";
    // At first the second folder alone holds assets, so the search has to pass over the first
    // entry instead of stopping there.
    fs::create_directories(second / "numbercubes" / "assets");
    fs::create_directories(dir / "relative" / "numbercubes" / "assets");
    // Mixes in a relative entry at the front and, through the trailing colon, an empty one at the
    // end; neither may appear in the result.
    const std::string list = "relative:" + first.string() + ":" + second.string() + ":";
    ASSERT_EQ(setenv("XDG_DATA_DIRS", list.c_str(), 1), 0);
    // The first folder is listed although nothing has been created there yet: the list is not
    // filtered by what exists. Looking for assets in it is left to FindAssetFolder.
    EXPECT_EQ(host::DataFolders(), (std::vector<fs::path>{first, second}));
    EXPECT_EQ(host::FindAssetFolder({}, program), second / "numbercubes" / "assets");
    fs::create_directories(first / "numbercubes" / "assets");
    EXPECT_EQ(host::FindAssetFolder({}, program), first / "numbercubes" / "assets") << "the list's order counts";
    // The path goes through the program's folder, which exists, so this creates elsewhere/share
    // beside bin.
    fs::create_directories(program / ".." / "share" / "numbercubes" / "assets");
    EXPECT_EQ(host::FindAssetFolder({}, program), (dir / "elsewhere" / "share" / "numbercubes" / "assets"))
        << "the data folder beside the program comes before the list";

    // A null entry stands for removing the variable, the other for setting it to nothing; both
    // have to give the standard folders. The list's type is spelled out because the two entries
    // have different types and none could be deduced.
    for (const char* unset : std::initializer_list<const char*>{"", nullptr}) {
        if (unset) ASSERT_EQ(setenv("XDG_DATA_DIRS", unset, 1), 0);
        else ASSERT_EQ(unsetenv("XDG_DATA_DIRS"), 0);
        EXPECT_EQ(host::DataFolders(), (std::vector<fs::path>{"/usr/local/share", "/usr/share"}));
    }
}

}  // namespace
