#pragma once

// Component and asset types the asset tests author (the files of
// tests/host/assets/fixtures), each declaring its fields once.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/assets/describe.h"
#include "host/assets/field_rules.h"
#include "host/assets/template.h"
#include "host/scene/component.h"
#include "host/ui/host_event.h"

namespace host {
class TypeRegistry;
}

namespace fixtures {

// Registers every kind below (after the host's own).
void RegisterFixtureTypes(host::TypeRegistry& types);

enum class Flavour { Plain = 0, Sweet = 1, Sour = 2 };
HOST_ENUM_NAMES(Flavour, Plain, Sweet, Sour)

class Preset final : public host::Asset {
public:
    static const host::TypeDescription& Describe();
    int TargetFrameRate() const { return targetFrameRate_; }

private:
    std::int32_t targetFrameRate_ = 30;
};

struct LevelEntry {
    static const host::TypeDescription& Describe();
    host::Ref<host::Template> prefab;
    Flavour flavour = Flavour::Plain;
};

class Settings final : public host::Asset {
public:
    static const host::TypeDescription& Describe();

    host::Ref<Preset> editorPreset;
    std::map<host::PlatformId, host::Ref<Preset>> platformPresets;
    std::vector<LevelEntry> levels;
    std::vector<std::string> names;
    std::optional<bool> maybe;
    Flavour flavour = Flavour::Plain;
    host::Vec2 size{0.0f};
    host::Vec4 colour{0.0f};
    host::Quat turn = host::IdentityRotation();
    float speed = 1.5f;        // left unset by the fixture: keeps its initial value
    std::uint32_t count = 7;   // likewise
    host::SceneReference scene;
};

class Label final : public host::Component {
public:
    static const host::TypeDescription& Describe();
    std::string text;
    host::Vec4 colour{1.0f};
};

// A base with fields of its own, and a derived kind that adds more.
class Cube : public host::Component {
public:
    static const host::TypeDescription& Describe();
    bool solid = false;
};

class NumberCube final : public Cube {
public:
    static const host::TypeDescription& Describe();

    std::uint32_t number = 0;
    std::int32_t offset = 0;
    float weight = 0.0f;
    Flavour flavour = Flavour::Plain;
    host::Ref<Label> label;
    host::Ref<host::SceneObject> buddy;
    host::Ref<host::Transform> anchor;
    std::vector<host::Ref<Label>> extraLabels;
    host::Ref<Settings> settings;

    // What OnCreate saw: the hierarchy and references are in place first.
    bool labelWiredAtCreate = false;
    std::string labelTextAtCreate;
    int creates = 0;

protected:
    void OnCreate() override;
};

// Raises events whose listeners are authored.
class Button final : public host::Component {
public:
    static const host::TypeDescription& Describe();
    host::HostEvent<> onClick;
    host::HostEvent<std::int32_t> onValue;
    host::HostEvent<Label&> onLabel;  // an argument that cannot be copied
};

// Operations for listeners to call.
class Counter final : public host::Component {
public:
    static const host::TypeDescription& Describe();
    void Hit() { ++hits; }
    void Add(std::int32_t amount) { total += amount; }
    void Rename(const std::string& name) { lastName = name; }
    void Touch(Label& label) { label.text = "touched"; }

    int hits = 0;
    int total = 0;
    std::string lastName;
};

// A field whose value can be checked but fails to apply: an instantiation
// that fails half-way.
struct Fragile {
    bool failOnApply = false;
};

class FragileHolder final : public host::Component {
public:
    static const host::TypeDescription& Describe();
    Fragile fragile;
    static int created;

protected:
    void OnCreate() override { ++created; }
};

// Fields with a rule (positive), initially breaking it: on an asset, and on
// a component's base.
class Pace final : public host::Asset {
public:
    static const host::TypeDescription& Describe();
    float seconds = 0.0f;
};

class Mover : public host::Component {
public:
    static const host::TypeDescription& Describe();
    float speed = 0.0f;
};

class Walker final : public Mover {
public:
    static const host::TypeDescription& Describe();
    std::string gait;
};

}  // namespace fixtures

template <>
struct host::Codec<fixtures::Fragile> {
    static std::string TypeName() { return "fragile"; }
    static void Decode(const JsonValue& value, fixtures::Fragile& out, DecodeContext& context) {
        Codec<bool>::Decode(value, out.failOnApply, context);
        if (out.failOnApply && !context.Validating()) context.Fail("this value cannot be applied");
    }
    static std::string Dump(const fixtures::Fragile& value) { return value.failOnApply ? "true" : "false"; }
};
