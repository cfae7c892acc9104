#pragma once

#include <string>

#include "framework/core/module.h"
#include "framework/core/ostrel_exception.h"
#include "framework/core/static_state.h"
#include "framework/utility/formatted_name.h"
#include "host/core/ref.h"

namespace Lumfield::Ostrel::Common::ModuleManagement {

// A module kind of which exactly one asset may be registered; T is the
// concrete module class itself (class GameConfig : public SingletonModule<GameConfig>).
// The asset registers itself in the first start-up pass, and from then on
// T::Instance() returns it for as long as the asset exists.
template <class T>
class SingletonModule : public Module {
public:
    // The registered asset. Never loads, searches or creates anything: one
    // static read and one liveness test, no allocation.
    static T& Instance() {
        if (T* instance = _instance.Get()) return *instance;
        throw Core::OstrelCommonException(NoInstanceExceptionMessage());
    }

    // Whether an asset of T is registered (Instance() would return it).
    static bool HasInstance() { return _instance.IsAlive(); }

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

    static void ResetStaticState() { _instance.Reset(); }

    void Bootstrap() final {
        if (_instance.IsAlive()) throw Core::OstrelCommonException(MultipleInstanceExceptionMessage());
        Core::RegisterStaticStateReset(&ResetStaticState);
        _instance = host::Ref<T>(static_cast<T*>(this));
        Init();
    }

    inline static host::Ref<T> _instance;
};

}  // namespace Lumfield::Ostrel::Common::ModuleManagement
