#pragma once

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "host/assets/decode_context.h"
#include "host/assets/json_value.h"

namespace host {

class Asset;
class Component;
class Object;
class SceneObject;

enum class TypeCategory { Component, Asset, Struct };

// Sets a value decoded once on an instance. `target` is the live object or
// component an in-file reference names (nullptr for values without one).
// False when it cannot (the target is not there); the value is then decoded
// from its JSON instead.
using PreparedSetter = std::function<bool(void* self, const LocalTarget* target)>;

// One authored field: its name, its type (through a codec) and how to reach
// it on an instance. `self` points at an instance of the described type.
struct FieldDescription {
    std::string name;
    std::string typeName;  // for messages and dumps: "uint32", "list of Ref<Label>"
    std::function<void(const JsonValue& value, void* self, DecodeContext& context)> decode;
    // Reads the value into a temporary: checks it without an instance.
    std::function<void(const JsonValue& value, DecodeContext& context)> validate;
    // Checks the value as validate does and keeps what it decoded: how to set
    // it on each instance, or an empty function when it must be decoded for
    // each one (it binds listeners, names objects of the file inside a list or
    // struct, or merges into a struct's current value).
    std::function<PreparedSetter(const JsonValue& value, DecodeContext& context)> prepare;
    // The field's value as compact JSON text.
    std::function<std::string(const void* self)> dump;
    // Set for a field with a rule: what is wrong with an instance's value,
    // empty when the rule holds.
    std::function<std::string(const void* self)> check;
};

// A named operation that authored event listeners can call.
struct OperationDescription {
    std::string name;
    std::vector<std::type_index> parameters;   // decayed parameter types
    std::vector<std::string> parameterNames;   // their names, for messages
    // arguments[i] points at a value of parameters[i] (types are matched
    // when a listener is bound, so the call itself needs no checks).
    std::function<void(void* self, std::span<void* const> arguments)> invoke;
    // Set for one-parameter operations whose parameter type has a codec: reads
    // an authored constant argument.
    std::function<std::shared_ptr<void>(const JsonValue& value, DecodeContext& context)> readArgument;

    std::string Signature() const;  // "SetActive(bool)"
};

// The authored shape of one component, asset or plain struct type: its kind
// name, how to create it, its base type and its fields and operations (the
// base's first). Built once per type with host::DescribeType<T>() (see
// host/assets/describe.h) and used for loading, validation and dumps.
class TypeDescription {
public:
    const std::string& Kind() const { return kind_; }
    TypeCategory Category() const { return category_; }
    std::type_index Type() const { return type_; }
    const TypeDescription* Base() const { return base_; }
    // This kind, or one of its base kinds, is `kind`.
    bool IsOrDerivesFrom(std::string_view kind) const;

    const std::vector<FieldDescription>& Fields() const { return fields_; }
    const FieldDescription* FindField(std::string_view name) const;
    std::string FieldNames() const;  // "number, label" or "none"
    const std::vector<OperationDescription>& Operations() const { return operations_; }
    const OperationDescription* FindOperation(std::string_view name) const;

    // Whether instances can be made (not abstract, default-constructible).
    bool CanCreate() const { return addComponent_ || createAsset_; }
    // Components: adds a new component of this kind to the object.
    Component& AddTo(SceneObject& object) const;
    // Assets: a new asset of this kind.
    std::unique_ptr<Asset> CreateAsset() const;
    // The object as an instance of this type (for fields and operations).
    void* Self(Object& object) const;
    const void* Self(const Object& object) const;
    // Throws a null pointer of the described type. `catch (U*)` then tells
    // whether the type is a U, without an instance.
    void ThrowNullPointer() const { throwNull_(); }

    // Assets read by a function of their own rather than field by field
    // (TypeBuilder::Reader): reads the whole file's object into `self`.
    bool HasReader() const { return static_cast<bool>(read_); }
    void Read(const JsonValue& document, void* self, DecodeContext& context) const { read_(document, self, context); }

    // Every field of an instance as a JSON object text.
    std::string DumpFields(const void* self) const;
    // Kind, base, fields with their types and operations, one per line.
    std::string Summary() const;

private:
    template <class T>
    friend class TypeBuilder;
    TypeDescription() = default;

    std::string kind_;
    TypeCategory category_ = TypeCategory::Struct;
    std::type_index type_ = typeid(void);
    const TypeDescription* base_ = nullptr;
    std::vector<FieldDescription> fields_;
    std::vector<OperationDescription> operations_;
    std::function<void(const JsonValue& document, void* self, DecodeContext& context)> read_;
    Component& (*addComponent_)(SceneObject&) = nullptr;
    std::unique_ptr<Asset> (*createAsset_)() = nullptr;
    void* (*self_)(Object&) = nullptr;
    void (*throwNull_)() = nullptr;
};

}  // namespace host
