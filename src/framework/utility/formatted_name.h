#pragma once

#include <string>
#include <string_view>
#include <typeinfo>

namespace Lumfield::Ostrel::Common::Utility {

template <class T>
struct FormattedTypeName;

namespace Extensions {

// The name of a type as messages print it: the simple name without
// namespaces or enclosing classes, and for a template its name followed by its
// arguments' formatted names: "EventBusConfigModule", "EventBus<LevelCompletedEvent>",
// "Name<A, B>".
std::string GetFormattedName(const std::type_info& type);

// The same rule applied to a demangled C++ type name.
std::string FormatTypeName(std::string_view demangledName);

}  // namespace Extensions

namespace Utils {

// The formatted name of T. Specialise FormattedTypeName<T> to give a type
// another name; template arguments use their own specialisations.
template <class T>
std::string GetFormattedName() {
    return FormattedTypeName<T>::Get();
}

}  // namespace Utils

namespace detail {
// The formatted name of a template specialisation without its arguments.
std::string TemplateBaseName(const std::type_info& type);
}  // namespace detail

template <class T>
struct FormattedTypeName {
    static std::string Get() { return Extensions::GetFormattedName(typeid(T)); }
};

template <template <class...> class Template, class... Args>
struct FormattedTypeName<Template<Args...>> {
    static std::string Get() {
        std::string name = detail::TemplateBaseName(typeid(Template<Args...>));
        name += '<';
        bool first = true;
        ((name += (first ? "" : ", "), name += FormattedTypeName<Args>::Get(), first = false), ...);
        name += '>';
        return name;
    }
};

}  // namespace Lumfield::Ostrel::Common::Utility
