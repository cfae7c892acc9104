#pragma once

#include <memory>
#include <type_traits>

#include "host/core/object.h"

namespace Lumfield::Ostrel::Common::EventBus {

// An operation of one target, called with (sender, event record by value).
// Two listeners are equal when they have the same target and the same
// operation, so a freshly made listener removes an earlier one:
//
//   EventBus<LevelCompletedEvent>::AddListener(MakeListener<&GameRunner::OnLevelCompleted>(this));
//   EventBus<LevelCompletedEvent>::RemoveListener(MakeListener<&GameRunner::OnLevelCompleted>(this));
//
// A listener on a host object (component, module) remembers the object's
// liveness, and the bus never calls into one that has been destroyed. Its
// target is that object itself, not its address: a listener of a destroyed
// object never equals one of a new object made at the same address.
template <class TEvent>
class EventListener {
public:
    using Sender = host::Object*;

    EventListener() = default;

    // Operation `Method` of `target`: void (Target::*)(host::Object* sender, TEvent e).
    template <auto Method, class Target>
    static EventListener Bind(Target& target) {
        EventListener listener;
        listener.target_ = const_cast<std::remove_const_t<Target>*>(&target);
        listener.invoke_ = &CallMethod<Method, std::remove_const_t<Target>>;
        if constexpr (std::is_base_of_v<host::Object, Target>) listener.liveness_ = target.Liveness();
        return listener;
    }

    // A free or static function: void (*)(host::Object* sender, TEvent e).
    template <auto Function>
    static EventListener Bind() {
        EventListener listener;
        listener.invoke_ = &CallFunction<Function>;
        return listener;
    }

    bool IsEmpty() const { return invoke_ == nullptr; }
    // False once the host object the listener is bound to has been destroyed.
    bool IsTargetAlive() const { return !liveness_ || liveness_->object != nullptr; }

    void operator()(Sender sender, const TEvent& e) const {
        if (invoke_) invoke_(target_, sender, e);
    }

    bool operator==(const EventListener& other) const {
        return target_ == other.target_ && invoke_ == other.invoke_ && liveness_ == other.liveness_;
    }

private:
    using Invoker = void (*)(void* target, Sender sender, const TEvent& e);

    template <auto Method, class Target>
    static void CallMethod(void* target, Sender sender, const TEvent& e) {
        (static_cast<Target*>(target)->*Method)(sender, e);
    }
    template <auto Function>
    static void CallFunction(void*, Sender sender, const TEvent& e) {
        Function(sender, e);
    }

    void* target_ = nullptr;
    Invoker invoke_ = nullptr;
    std::shared_ptr<host::detail::LivenessBlock> liveness_;
};

namespace detail {

template <class M>
struct ListenerMethod;
template <class C, class E>
struct ListenerMethod<void (C::*)(host::Object*, E)> {
    using Class = C;
    using Event = std::remove_cvref_t<E>;
};
template <class C, class E>
struct ListenerMethod<void (C::*)(host::Object*, E) const> {
    using Class = const C;
    using Event = std::remove_cvref_t<E>;
};
template <class C, class E>
struct ListenerMethod<void (C::*)(host::Object*, E) noexcept> : ListenerMethod<void (C::*)(host::Object*, E)> {};
template <class C, class E>
struct ListenerMethod<void (C::*)(host::Object*, E) const noexcept>
    : ListenerMethod<void (C::*)(host::Object*, E) const> {};

template <class F>
struct ListenerFunction;
template <class E>
struct ListenerFunction<void (*)(host::Object*, E)> {
    using Event = std::remove_cvref_t<E>;
};
template <class E>
struct ListenerFunction<void (*)(host::Object*, E) noexcept> : ListenerFunction<void (*)(host::Object*, E)> {};

}  // namespace detail

// The listener for member function `Method` of `target`, its event type
// taken from the function's second parameter.
template <auto Method>
    requires std::is_member_function_pointer_v<decltype(Method)>
auto MakeListener(typename detail::ListenerMethod<decltype(Method)>::Class* target) {
    using Event = typename detail::ListenerMethod<decltype(Method)>::Event;
    return EventListener<Event>::template Bind<Method>(*target);
}

// The listener for free or static function `Function`.
template <auto Function>
    requires std::is_pointer_v<decltype(Function)>
auto MakeListener() {
    using Event = typename detail::ListenerFunction<decltype(Function)>::Event;
    return EventListener<Event>::template Bind<Function>();
}

}  // namespace Lumfield::Ostrel::Common::EventBus
