/*
 * Answers questions about a described type and acts on its instances through the function pointers
 * and field callbacks stored in it. Lookups by name are linear scans that return nullptr on a
 * miss, while creation and Self throw HostError when the needed function was not set. The dump and
 * summary methods walk the same field list, so their output follows its order, the base's fields
 * first.
 */
#include "host/assets/type_description.h"

#include <fmt/format.h>

#include "host/assets/asset.h"
#include "host/core/errors.h"

namespace host {

namespace {
std::string_view CategoryName(TypeCategory category) {
    switch (category) {
        case TypeCategory::Component: return "component";
        case TypeCategory::Asset: return "asset";
        case TypeCategory::Struct: return "struct";
    }
    return "?";
}
}  // namespace

std::string OperationDescription::Signature() const {
    std::string list;
    // The separator goes before every name but the first: names "int" and "bool" on operation
    // "Set" give "Set(int, bool)".
    for (const auto& parameter : parameterNames) list += (list.empty() ? "" : ", ") + parameter;
    return fmt::format("{}({})", name, list);
}

bool TypeDescription::IsOrDerivesFrom(std::string_view kind) const {
    for (const TypeDescription* t = this; t; t = t->base_)
        if (t->kind_ == kind) return true;
    return false;
}

const FieldDescription* TypeDescription::FindField(std::string_view name) const {
    // The pointer returned points into fields_, so it is good only while this description exists
    // and its list is unchanged.
    for (const auto& field : fields_)
        if (field.name == name) return &field;
    return nullptr;
}

std::string TypeDescription::FieldNames() const {
    std::string names;
    for (const auto& field : fields_) names += (names.empty() ? "" : ", ") + field.name;
    return names.empty() ? std::string("none") : names;
}

const OperationDescription* TypeDescription::FindOperation(std::string_view name) const {
    for (const auto& operation : operations_)
        if (operation.name == name) return &operation;
    return nullptr;
}

Component& TypeDescription::AddTo(SceneObject& object) const {
    if (!addComponent_) throw HostError(fmt::format("{} cannot be added as a component", kind_));
    return addComponent_(object);
}

std::unique_ptr<Asset> TypeDescription::CreateAsset() const {
    if (!createAsset_) throw HostError(fmt::format("{} cannot be created as an asset", kind_));
    return createAsset_();
}

// Field and operation callbacks take an untyped pointer to the described type, so pass them this
// result rather than the address of the Object, which may differ.
void* TypeDescription::Self(Object& object) const {
    if (!self_) throw HostError(fmt::format("{} is not a host object type", kind_));
    return self_(object);
}

const void* TypeDescription::Self(const Object& object) const { return Self(const_cast<Object&>(object)); }

std::string TypeDescription::DumpFields(const void* self) const {
    std::string out = "{";
    for (const auto& field : fields_) {
        // The text starts as "{", so a length above 1 means a field is already written; with no
        // fields the result is "{}".
        if (out.size() > 1) out += ", ";
        out += JsonQuote(field.name) + ": " + field.dump(self);
    }
    return out + "}";
}

std::string TypeDescription::Summary() const {
    std::string out = fmt::format("{} ({}{})\n", kind_, CategoryName(category_),
                                  base_ ? ", based on " + base_->kind_ : std::string());
    for (const auto& field : fields_) out += fmt::format("  {}: {}\n", field.name, field.typeName);
    for (const auto& operation : operations_) out += fmt::format("  {}\n", operation.Signature());
    return out;
}

}  // namespace host
