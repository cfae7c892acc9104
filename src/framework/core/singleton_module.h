#pragma once

#include <string>

#include "framework/core/module.h"
#include "framework/core/ostrel_exception.h"
#include "framework/utility/formatted_name.h"
#include "host/singleton_slot.h"

namespace Lumfield::Ostrel::Common::ModuleManagement {

// A module kind of which exactly one asset may be registered; T is the
// concrete module class itself (class GameConfig : public SingletonModule<GameConfig>).
// The asset registers itself in the first start-up pass, and from then on
// T::Instance() returns it for as long as the asset exists. The registration
// belongs to the running host (host/run_binding.h): a new host starts with
// none.
template <class T>
class SingletonModule : public Module {
public:
    // The registered asset. Never loads, searches or creates anything: one
    // slot read and one liveness test, no allocation.
    static T& Instance() { return *Slot::Instance(); }

    // Whether an asset of T is registered (Instance() would return it).
    static bool HasInstance() { return Slot::Registered() != nullptr; }

    static const std::string& FormattedTypeName() { return Texts().formattedTypeName; }
    static const std::string& NoInstanceExceptionMessage() { return Texts().noInstance; }
    static const std::string& MultipleInstanceExceptionMessage() { return Texts().multipleInstances; }

protected:
    SingletonModule() = default;

private:
    struct StaticTexts {
        std::string formattedTypeName = Utility::Utils::GetFormattedName<T>();
        std::string noInstance = "No instances of " + formattedTypeName +
                                 " is registered! Make sure you have an instance registered on the ModuleRegistry.";
        std::string multipleInstances =
            "An instance of " + formattedTypeName +
            " was already registered! Make sure you have only one of it registered on the ModuleRegistry.";
    };
    static const StaticTexts& Texts() {
        static const StaticTexts texts;
        return texts;
    }

    // Only registration fills the slot; a lookup without one, and a second
    // registration while one is live (the same asset listed twice too),
    // fail with the kind's texts.
    static constexpr host::SingletonPolicy kSingleton{
        .missing = host::SingletonMissing::Fails,
        .missingText = &NoInstanceExceptionMessage,
        .duplicate = host::SingletonDuplicate::Refused,
        .refusedText = &MultipleInstanceExceptionMessage,
        .raise = &Core::RaiseCommonException,
    };
    using Slot = host::SingletonSlot<T, kSingleton>;

    void Bootstrap() final {
        Slot::Register(static_cast<T&>(*this));
        Init();
    }
};

}  // namespace Lumfield::Ostrel::Common::ModuleManagement
