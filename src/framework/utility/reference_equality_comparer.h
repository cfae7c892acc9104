#pragma once

#include <cstddef>
#include <functional>

namespace Lumfield::Ostrel::Common::Utility {

// Equality by identity: two pointers (or references) are equal when they
// name the same object; the hash is the object's address.
template <class T>
class ReferenceEqualityComparer {
public:
    static const ReferenceEqualityComparer& Default() {
        static const ReferenceEqualityComparer instance;
        return instance;
    }

    bool Equals(const T* a, const T* b) const { return a == b; }
    bool Equals(const T& a, const T& b) const { return &a == &b; }
    std::size_t GetHashCode(const T* object) const { return std::hash<const T*>{}(object); }
    std::size_t GetHashCode(const T& object) const { return GetHashCode(&object); }

    bool operator()(const T* a, const T* b) const { return Equals(a, b); }
    bool operator()(const T& a, const T& b) const { return Equals(a, b); }
};

}  // namespace Lumfield::Ostrel::Common::Utility
