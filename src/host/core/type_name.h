#pragma once

#include <string>
#include <typeinfo>

namespace host {

// The demangled C++ name of a type, with namespaces, e.g. "host::BoxCollider".
std::string QualifiedTypeName(const std::type_info& type);

// The demangled name without namespaces or template arguments' namespaces,
// e.g. "BoxCollider" or "Table<Entry>".
std::string SimpleTypeName(const std::type_info& type);

template <class T>
std::string SimpleTypeName() {
    return SimpleTypeName(typeid(T));
}

}  // namespace host
