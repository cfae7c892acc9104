/*
 * Describes the fixture types to the host's asset system, binding the names used in asset files to
 * C++ members and operations. Each Describe builds its description in a function-local static, so
 * it is made on the first call and the returned reference stays valid for later callers.
 * RegisterFixtureTypes hands these descriptions to a host's type registry, which has to happen
 * before that host reads assets naming the kinds. A renamed string here must be matched in the
 * asset files, while a renamed member need not be.
 */
#include "support/fixture_types.h"

#include "host/assets/type_registry.h"

namespace fixtures {

// Files name this kind FixturePreset, not Preset. Being a static member, the function can take the
// address of the private targetFrameRate_.
const host::TypeDescription& Preset::Describe() {
    static const host::TypeDescription type =
        host::DescribeType<Preset>("FixturePreset").Field("TargetFrameRate", &Preset::targetFrameRate_).Build();
    return type;
}

// A plain struct, neither asset nor component, used as the element of Settings::levels. It is
// therefore described but not added to the registry.
const host::TypeDescription& LevelEntry::Describe() {
    static const host::TypeDescription type = host::DescribeType<LevelEntry>("LevelEntry")
                                                  .Field("prefab", &LevelEntry::prefab)
                                                  .Field("flavour", &LevelEntry::flavour)
                                                  .Build();
    return type;
}

// Covers references, a map, lists, an optional, an enum and vector types in one asset. A member
// added to Settings stays out of reach of the files until it gets a Field line here.
const host::TypeDescription& Settings::Describe() {
    static const host::TypeDescription type = host::DescribeType<Settings>("FixtureSettings")
                                                  .Field("editorPreset", &Settings::editorPreset)
                                                  .Field("platformPresets", &Settings::platformPresets)
                                                  .Field("levels", &Settings::levels)
                                                  .Field("names", &Settings::names)
                                                  .Field("maybe", &Settings::maybe)
                                                  .Field("flavour", &Settings::flavour)
                                                  .Field("size", &Settings::size)
                                                  .Field("colour", &Settings::colour)
                                                  .Field("turn", &Settings::turn)
                                                  .Field("speed", &Settings::speed)
                                                  .Field("count", &Settings::count)
                                                  .Field("scene", &Settings::scene)
                                                  .Build();
    return type;
}

const host::TypeDescription& Label::Describe() {
    static const host::TypeDescription type = host::DescribeType<Label>("Label")
                                                  .Field("text", &Label::text)
                                                  .Field("colour", &Label::colour)
                                                  .Build();
    return type;
}

const host::TypeDescription& Cube::Describe() {
    static const host::TypeDescription type = host::DescribeType<Cube>("Cube").Field("solid", &Cube::solid).Build();
    return type;
}

// Base<Cube>() brings in the inherited `solid`, so it is not listed again. The members that record
// what OnCreate saw are left out on purpose of authoring: they are results, not input.
const host::TypeDescription& NumberCube::Describe() {
    static const host::TypeDescription type = host::DescribeType<NumberCube>("NumberCube")
                                                  .Base<Cube>()
                                                  .Field("number", &NumberCube::number)
                                                  .Field("offset", &NumberCube::offset)
                                                  .Field("weight", &NumberCube::weight)
                                                  .Field("flavour", &NumberCube::flavour)
                                                  .Field("label", &NumberCube::label)
                                                  .Field("buddy", &NumberCube::buddy)
                                                  .Field("anchor", &NumberCube::anchor)
                                                  .Field("extraLabels", &NumberCube::extraLabels)
                                                  .Field("settings", &NumberCube::settings)
                                                  .Build();
    return type;
}

// Records the state at the moment of the call, so a test can tell whether the label was wired by
// then or only later. A second call would show as creates == 2.
void NumberCube::OnCreate() {
    ++creates;
    labelWiredAtCreate = label.IsAlive();
    // The label may be unset; then the recorded text stays empty instead of a null reference being
    // followed.
    if (label) labelTextAtCreate = label->text;
}

// Registered as EventSource, so a file that asks for Button does not mean this class.
const host::TypeDescription& Button::Describe() {
    static const host::TypeDescription type = host::DescribeType<Button>("EventSource")
                                                  .Field("onClick", &Button::onClick)
                                                  .Field("onValue", &Button::onValue)
                                                  .Field("onLabel", &Button::onLabel)
                                                  .Build();
    return type;
}

// Exposes operations and no fields: listeners can call these by name, while hits, total and
// lastName change through the calls and are not authored.
const host::TypeDescription& Counter::Describe() {
    static const host::TypeDescription type = host::DescribeType<Counter>("Counter")
                                                  .Operation("Hit", &Counter::Hit)
                                                  .Operation("Add", &Counter::Add)
                                                  .Operation("Rename", &Counter::Rename)
                                                  .Operation("Touch", &Counter::Touch)
                                                  .Build();
    return type;
}

// The rule is attached to the field, but the member starts at 0, which is not positive. The
// initial value thus breaks the rule unless a file supplies something like 0.5.
const host::TypeDescription& Pace::Describe() {
    static const host::TypeDescription type =
        host::DescribeType<Pace>("FixturePace").Field("seconds", &Pace::seconds, host::MustBePositive).Build();
    return type;
}

// Carries the positive rule for `speed` on a base class, so that Walker meets it through
// inheritance. Mover itself is not registered.
const host::TypeDescription& Mover::Describe() {
    static const host::TypeDescription type =
        host::DescribeType<Mover>("Mover").Field("speed", &Mover::speed, host::MustBePositive).Build();
    return type;
}

const host::TypeDescription& Walker::Describe() {
    static const host::TypeDescription type =
        host::DescribeType<Walker>("Walker").Base<Mover>().Field("gait", &Walker::gait).Build();
    return type;
}

// Shared by all holders in the program and not set back here, so a test should compare it with a
// value taken or set beforehand.
int FragileHolder::created = 0;

// The field goes through the Codec<Fragile> in the header: `true` passes while validating and
// fails when applied.
const host::TypeDescription& FragileHolder::Describe() {
    static const host::TypeDescription type =
        host::DescribeType<FragileHolder>("FragileHolder").Field("fragile", &FragileHolder::fragile).Build();
    return type;
}

// LevelEntry and Mover are absent because they serve as an element and a base, not as kinds of
// their own. A new fixture kind needs its line here as well as its Describe.
void RegisterFixtureTypes(host::TypeRegistry& types) {
    types.Add(Preset::Describe());
    types.Add(Settings::Describe());
    types.Add(Label::Describe());
    types.Add(Cube::Describe());
    types.Add(NumberCube::Describe());
    types.Add(Button::Describe());
    types.Add(Counter::Describe());
    types.Add(FragileHolder::Describe());
    types.Add(Pace::Describe());
    types.Add(Walker::Describe());
}

}  // namespace fixtures
