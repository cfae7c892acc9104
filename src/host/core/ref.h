#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "host/core/errors.h"
#include "host/core/object.h"
#include "host/core/type_name.h"

namespace host {

// A weak handle to a host object. Testing it is the liveness test: a handle
// to a destroyed or unloaded object tests false, exactly like one that was
// never set. Dereferencing a dead handle throws DeadReferenceError.
//
// T is any type that exposes `Liveness()` (objects, and transforms, which
// share their scene object's liveness).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object) {
        if (object) block_ = object->Liveness();
    }
    Ref(T& object) : Ref(&object) {}
    template <class U>
        requires std::convertible_to<U*, T*>
    Ref(const Ref<U>& other) : block_(other.block_), ptr_(other.ptr_) {}

    // True while the object behind the handle exists.
    bool IsAlive() const { return block_ && block_->object; }
    explicit operator bool() const { return IsAlive(); }
    // True when the handle was never pointed at anything (as opposed to dead).
    bool IsNull() const { return !block_; }

    // The object, or nullptr when it is gone.
    T* Get() const { return IsAlive() ? ptr_ : nullptr; }

    T& operator*() const { return *Checked(); }
    T* operator->() const { return Checked(); }

    // A handle to the same object as another type, empty when it is not one.
    template <class U>
    Ref<U> As() const {
        Ref<U> out;
        if (U* cast = dynamic_cast<U*>(Get())) out = Ref<U>(cast);
        return out;
    }

    void Reset() {
        block_.reset();
        ptr_ = nullptr;
    }

    // Identity comparison: two handles are equal when they were made from the
    // same object (whether or not it still lives).
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return block_ == other.block_;
    }
    bool operator==(std::nullptr_t) const { return !IsAlive(); }

    std::size_t Hash() const { return std::hash<const void*>{}(block_.get()); }

private:
    template <class U>
    friend class Ref;

    T* Checked() const {
        if (!IsAlive()) {
            throw DeadReferenceError(IsNull() ? "Ref<" + SimpleTypeName<T>() + ">: the reference was never set"
                                              : "Ref<" + SimpleTypeName<T>() +
                                                    ">: the object behind this reference has been destroyed");
        }
        return ptr_;
    }

    std::shared_ptr<detail::LivenessBlock> block_;
    T* ptr_ = nullptr;
};

// True when the handle's object exists (the liveness test, as a free function).
template <class T>
bool IsPresent(const Ref<T>& ref) {
    return ref.IsAlive();
}

}  // namespace host

template <class T>
struct std::hash<host::Ref<T>> {
    std::size_t operator()(const host::Ref<T>& ref) const { return ref.Hash(); }
};
