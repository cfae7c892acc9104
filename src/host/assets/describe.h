#pragma once

// Declaring the authored fields of a component, asset or plain struct type,
// once, in its .cpp file:
//
//     // counter.h
//     class Counter : public host::Component {
//     public:
//         static const host::TypeDescription& Describe();
//         void Refresh();
//     private:
//         std::uint32_t count_ = 0;           // an unset field keeps this value
//         host::Ref<host::TextLabel> label_;
//     };
//
//     // counter.cpp
//     const host::TypeDescription& Counter::Describe() {
//         static const host::TypeDescription type = host::DescribeType<Counter>("Counter")
//             .Field("count", &Counter::count_)
//             .Field("label", &Counter::label_)
//             .Operation("Refresh", &Counter::Refresh)
//             .Build();
//         return type;
//     }
//
// A type whose base has fields of its own starts with `.Base<TheBase>()`
// (the base declares its own static Describe()). Components and assets are
// registered so that assets can name their kind: each layer lists its kinds
// in its one registration function (`types.Add(Counter::Describe())`; the
// host's own are in host/host_types.cpp). Plain structs used as field values
// need only Describe().

#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "host/assets/codecs.h"
#include "host/assets/type_description.h"
#include "host/core/errors.h"
#include "host/core/type_name.h"

namespace host {

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(std::string kind) {
        description_.kind_ = std::move(kind);
        description_.type_ = std::type_index(typeid(T));
        constexpr bool creatable = !std::is_abstract_v<T> && std::is_default_constructible_v<T>;
        if constexpr (std::is_base_of_v<Component, T>) {
            description_.category_ = TypeCategory::Component;
            if constexpr (creatable)
                description_.addComponent_ = [](SceneObject& object) -> Component& { return object.AddComponent<T>(); };
        } else if constexpr (std::is_base_of_v<Asset, T>) {
            description_.category_ = TypeCategory::Asset;
            if constexpr (creatable)
                description_.createAsset_ = []() -> std::unique_ptr<Asset> { return std::make_unique<T>(); };
        }
        if constexpr (std::is_base_of_v<Object, T>)
            description_.self_ = [](Object& object) -> void* { return static_cast<T*>(&object); };
        description_.throwNull_ = [] { throw static_cast<T*>(nullptr); };
    }

    // Takes over the fields and operations of a base type, which has its own
    // `static const TypeDescription& Describe()`.
    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "Base<B>: B must be a base of the type");
        const TypeDescription& base = B::Describe();
        description_.base_ = &base;
        for (const FieldDescription& field : base.Fields()) {
            FieldDescription inherited = field;
            inherited.decode = [inner = field.decode](const JsonValue& value, void* self, DecodeContext& context) {
                inner(value, Up<B>(self), context);
            };
            inherited.dump = [inner = field.dump](const void* self) { return inner(Up<B>(const_cast<void*>(self))); };
            inherited.prepare = [inner = field.prepare](const JsonValue& value, DecodeContext& context) -> PreparedSetter {
                PreparedSetter set = inner(value, context);
                if (!set) return {};
                return [set = std::move(set)](void* self, const LocalTarget* target) { return set(Up<B>(self), target); };
            };
            if (field.check)
                inherited.check = [inner = field.check](const void* self) {
                    return inner(Up<B>(const_cast<void*>(self)));
                };
            AddField(std::move(inherited));
        }
        for (const OperationDescription& operation : base.Operations()) {
            OperationDescription inherited = operation;
            inherited.invoke = [inner = operation.invoke](void* self, std::span<void* const> arguments) {
                inner(Up<B>(self), arguments);
            };
            AddOperation(std::move(inherited));
        }
        return *this;
    }

    // An authored field: its name in assets and the member that holds it
    // (private members work: form the pointer inside Describe()).
    template <class M, class C>
    TypeBuilder& Field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "Field: the member must belong to the type or one of its bases");
        static_assert(HasCodec<M>, "Field: host::Codec has no specialisation for this member's type");
        FieldDescription field;
        field.name = std::move(name);
        field.typeName = Codec<M>::TypeName();
        field.decode = [member](const JsonValue& value, void* self, DecodeContext& context) {
            Codec<M>::Decode(value, static_cast<T*>(self)->*member, context);
        };
        field.validate = [](const JsonValue& value, DecodeContext& context) {
            M scratch{};
            Codec<M>::Decode(value, scratch, context);
        };
        field.prepare = [member](const JsonValue& value, DecodeContext& context) {
            return Prepare(member, value, context, [](const M&) { return std::string(); });
        };
        field.dump = [member](const void* self) { return Codec<M>::Dump(static_cast<const T*>(self)->*member); };
        return AddField(std::move(field));
    }

    // An authored field with a rule its value must keep (field_rules.h):
    // `rule(value)` gives what is wrong ("must be a positive number, got 0"),
    // or an empty text. The rule holds for an authored value when its asset
    // is read, and for the value an instance ends up with, authored or
    // initial, when a template is instantiated or a configuration asset is
    // read; a value that breaks it fails with an AssetError naming the field.
    template <class M, class C, class Rule>
        requires std::is_invocable_r_v<std::string, const Rule&, const M&>
    TypeBuilder& Field(std::string name, M C::*member, Rule rule) {
        Field(std::move(name), member);
        FieldDescription& field = description_.fields_.back();
        field.decode = [member, rule, decode = std::move(field.decode)](const JsonValue& value, void* self,
                                                                         DecodeContext& context) {
            decode(value, self, context);
            if (std::string problem = rule(static_cast<const T*>(self)->*member); !problem.empty())
                context.Fail(std::move(problem));
        };
        field.validate = [rule](const JsonValue& value, DecodeContext& context) {
            M scratch{};
            Codec<M>::Decode(value, scratch, context);
            if (std::string problem = rule(scratch); !problem.empty()) context.Fail(std::move(problem));
        };
        field.prepare = [member, rule](const JsonValue& value, DecodeContext& context) {
            return Prepare(member, value, context, rule);
        };
        field.check = [member, rule](const void* self) -> std::string {
            return rule(static_cast<const T*>(self)->*member);
        };
        return *this;
    }

    // An operation that authored event listeners can call: a member function
    // taking nothing, the event's arguments, or one authored argument.
    template <class R, class C, class... P>
    TypeBuilder& Operation(std::string name, R (C::*function)(P...)) {
        return MakeOperation<C, P...>(std::move(name), [function](T& self, std::decay_t<P>&... arguments) {
            (self.*function)(arguments...);
        });
    }
    template <class R, class C, class... P>
    TypeBuilder& Operation(std::string name, R (C::*function)(P...) const) {
        return MakeOperation<C, P...>(std::move(name), [function](T& self, std::decay_t<P>&... arguments) {
            (self.*function)(arguments...);
        });
    }

    // An asset whose file is not one value per field: `read` gets the file's
    // whole object ("kind" included), fills the asset and fails through the
    // context, which names the file and the fields it is given.
    TypeBuilder& Reader(void (*read)(T& self, const JsonValue& document, DecodeContext& context)) {
        static_assert(std::is_base_of_v<Asset, T>, "Reader: only assets are read from files of their own");
        description_.read_ = [read](const JsonValue& document, void* self, DecodeContext& context) {
            read(*static_cast<T*>(self), document, context);
        };
        return *this;
    }

    TypeDescription Build() {
        for (const FieldDescription& field : description_.fields_) {
            const bool reserved = field.name == "kind" || (description_.category_ == TypeCategory::Component &&
                                                           (field.name == "id" || field.name == "enabled"));
            if (reserved)
                throw HostError("DescribeType<" + SimpleTypeName<T>() + ">: '" + field.name +
                                "' is a reserved word of the asset format and cannot name a field");
        }
        return std::move(description_);
    }

private:
    template <class U>
    struct IsRef : std::false_type {};
    template <class U>
    struct IsRef<Ref<U>> : std::true_type {};

    // Decodes a value once (checking it as validate does) and gives how to
    // set it on each instance: a copy of what was decoded, or for a reference
    // to an object of the file, the reference to the instance's own target.
    template <class M, class C, class Rule>
    static PreparedSetter Prepare(M C::*member, const JsonValue& value, DecodeContext& context, const Rule& rule) {
        M scratch{};
        Codec<M>::Decode(value, scratch, context);
        if (std::string problem = rule(scratch); !problem.empty()) context.Fail(std::move(problem));
        if constexpr (!DecodesOnce<M> || !std::is_copy_assignable_v<M>) {
            return {};
        } else {
            if (context.BindsListeners()) return {};
            if constexpr (IsRef<M>::value) {
                if (context.LocalLookups() == 1)
                    return [member](void* self, const LocalTarget* target) {
                        if (!target) return false;
                        M found = Codec<M>::FromLive(*target);
                        if (found.IsNull()) return false;
                        static_cast<T*>(self)->*member = std::move(found);
                        return true;
                    };
            }
            // References inside lists, maps or optionals name each
            // instance's own objects: those are decoded per instance.
            if (context.LocalLookups() > 0) return {};
            return [member, decoded = std::move(scratch)](void* self, const LocalTarget*) {
                static_cast<T*>(self)->*member = decoded;
                return true;
            };
        }
    }

    template <class B>
    static void* Up(void* self) {
        return static_cast<B*>(static_cast<T*>(self));
    }

    TypeBuilder& AddField(FieldDescription field) {
        if (description_.FindField(field.name))
            throw HostError("DescribeType<" + SimpleTypeName<T>() + ">: the field '" + field.name + "' is declared twice");
        description_.fields_.push_back(std::move(field));
        return *this;
    }
    TypeBuilder& AddOperation(OperationDescription operation) {
        if (description_.FindOperation(operation.name))
            throw HostError("DescribeType<" + SimpleTypeName<T>() + ">: the operation '" + operation.name +
                            "' is declared twice");
        description_.operations_.push_back(std::move(operation));
        return *this;
    }

    template <class C, class... P, class Call>
    TypeBuilder& MakeOperation(std::string name, Call call) {
        static_assert(std::is_base_of_v<C, T>, "Operation: the function must belong to the type or one of its bases");
        OperationDescription operation;
        operation.name = std::move(name);
        operation.parameters = {std::type_index(typeid(std::decay_t<P>))...};
        operation.parameterNames = {detail::ParameterName<std::decay_t<P>>()...};
        operation.invoke = [call](void* self, std::span<void* const> arguments) {
            if (arguments.size() != sizeof...(P)) throw HostError("operation called with the wrong number of arguments");
            [&]<std::size_t... I>(std::index_sequence<I...>) {
                call(*static_cast<T*>(self), *static_cast<std::decay_t<P>*>(arguments[I])...);
            }(std::index_sequence_for<P...>{});
        };
        if constexpr (sizeof...(P) == 1) {
            using Parameter = std::tuple_element_t<0, std::tuple<std::decay_t<P>...>>;
            if constexpr (HasCodec<Parameter>) {
                operation.readArgument = [](const JsonValue& value, DecodeContext& context) -> std::shared_ptr<void> {
                    auto argument = std::make_shared<Parameter>();
                    Codec<Parameter>::Decode(value, *argument, context);
                    return argument;
                };
            }
        }
        return AddOperation(std::move(operation));
    }

    TypeDescription description_;
};

// Starts the description of T; the kind name defaults to T's simple name.
template <class T>
TypeBuilder<T> DescribeType(std::string kind = SimpleTypeName<T>()) {
    return TypeBuilder<T>(std::move(kind));
}

}  // namespace host
