#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/assets/json_value.h"

namespace host {

class Asset;
class Component;
class SceneObject;
class TypeDescription;
class TypeRegistry;

// What an in-file reference ("#id") names.
struct LocalTarget {
    // While validating a template: what the description holds.
    const TypeDescription* componentType = nullptr;             // the id names a component of this kind
    std::vector<const TypeDescription*> objectComponentTypes;   // the id names an object with these components
    int prototypeIndex = -1;                                    // the object's or component's index in the file
    // While instantiating: the live object or component.
    SceneObject* object = nullptr;
    Component* component = nullptr;

    bool NamesObject() const { return componentType == nullptr && component == nullptr; }
};

// Answers references for one decode: in-file ids (templates and scenes) and
// asset paths.
class ReferenceResolver {
public:
    virtual ~ReferenceResolver() = default;
    // Empty when `id` names nothing; `hasScope` false when the file has no
    // objects to name (configuration assets).
    virtual std::optional<LocalTarget> FindLocal(std::string_view id) = 0;
    virtual bool HasLocalScope() const = 0;
    // The asset at an authored path, or nullptr with `problem` set when the
    // path is refused or names no file. Faults inside the file itself throw.
    virtual Asset* ResolveAsset(std::string_view path, std::string& problem) = 0;
    // The kinds of this run, for messages and listeners.
    virtual const TypeRegistry& Types() const = 0;
};

// The state of reading one authored value: where it is (for messages), and
// whether it is only being checked (when an asset loads) or applied to a live
// object (when a template is instantiated).
class DecodeContext {
public:
    DecodeContext(ReferenceResolver& resolver, bool validating, std::string file, std::string objectPath = {});

    // Validating: references are checked, not resolved, and events bind nothing.
    bool Validating() const { return validating_; }

    // Field path segments for messages: Segment(ctx, "number") reads as
    // "Counter.count", Index(ctx, 2) as "levels[2]".
    class Segment {
    public:
        Segment(DecodeContext& context, std::string name);
        ~Segment();
        Segment(const Segment&) = delete;
        Segment& operator=(const Segment&) = delete;

    private:
        DecodeContext& context_;
    };
    class Index : public Segment {
    public:
        Index(DecodeContext& context, std::size_t index);
    };

    std::string FieldPath() const;
    const std::string& File() const { return file_; }
    const std::string& ObjectPath() const { return objectPath_; }

    // Throws an AssetError naming this file, object and field.
    [[noreturn]] void Fail(std::string problem) const;
    // "expected <expected>, got <value>".
    [[noreturn]] void WrongType(const JsonValue& got, std::string_view expected) const;

    // An in-file reference; fails when it names nothing.
    LocalTarget FindLocal(std::string_view id);
    // The asset at an authored path; fails when there is none.
    Asset& LoadAsset(std::string_view path);
    // The kinds assets can name.
    const TypeRegistry& Types() const { return resolver_.Types(); }

    // What the decode so far met that ties a value to the instance it is
    // applied to, so a value decoded once while validating can tell whether
    // it may be copied into every instance: in-file references (and the last
    // one found), listeners bound, and the assets it named.
    int LocalLookups() const { return localLookups_; }
    const LocalTarget& LastLocal() const { return lastLocal_; }
    void NoteListeners() { bindsListeners_ = true; }
    bool BindsListeners() const { return bindsListeners_; }
    const std::vector<Asset*>& AssetsNamed() const { return assetsNamed_; }

private:
    ReferenceResolver& resolver_;
    bool validating_;
    std::string file_;
    std::string objectPath_;
    std::vector<std::string> segments_;
    int localLookups_ = 0;
    LocalTarget lastLocal_;
    bool bindsListeners_ = false;
    std::vector<Asset*> assetsNamed_;
};

}  // namespace host
