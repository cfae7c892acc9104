#pragma once

#include <string_view>

#include "framework/core/singleton_module.h"
#include "host/core/object.h"
#include "host/core/ref.h"

namespace host {
class TypeDescription;
}

namespace Lumfield::Ostrel::Common::LevelManagement {

namespace Loaders {
class ILevelLoader;
}
namespace Databases {
class ILevelDatabase;
}
class ProgressionManager;

// Where the program finds the active level loader, level database and
// progression manager. Each registers itself during start-up: the loader and
// the progression manager in the first pass (so the locator must stand before
// them in the module registry), the database in the second pass. A
// registration lasts for the rest of the run; there is exactly one of each.
class LevelServiceLocator final : public ModuleManagement::SingletonModule<LevelServiceLocator> {
public:
    static const host::TypeDescription& Describe();
    static constexpr std::string_view TypeName = "LevelServiceLocator";
    static constexpr std::string_view MenuName = "Lumfield/LevelServiceLocator";

    LevelServiceLocator() = default;

    // nullptr while nothing (alive) is registered for the role.
    Loaders::ILevelLoader* ActiveLoader() const;
    Databases::ILevelDatabase* ActiveDatabase() const;
    ProgressionManager* ActiveProgressionManager() const;

    // The same, for code that cannot go on without the service: an empty
    // slot throws OstrelCommonException, the message starting with `who`
    // and naming the remedy.
    Loaders::ILevelLoader& RequireActiveLoader(std::string_view who) const;
    Databases::ILevelDatabase& RequireActiveDatabase(std::string_view who) const;
    ProgressionManager& RequireActiveProgressionManager(std::string_view who) const;

    // For the framework's level services only, from their start-up passes.
    // The same object again: a warning, nothing changes. Another object while
    // one is registered: OstrelCommonException, the registration unchanged.
    void RegisterActiveLoader(Loaders::ILevelLoader& levelLoader);
    void RegisterActiveDatabase(Databases::ILevelDatabase& levelDatabase);
    void RegisterActiveProgressionManager(ProgressionManager& progressionManager);

private:
    // A registered service and the liveness of the module behind it.
    template <class T>
    struct Slot {
        T* service = nullptr;
        host::Ref<host::Object> module;
        T* Get() const { return module ? service : nullptr; }
    };

    Slot<Loaders::ILevelLoader> activeLoader_;
    Slot<Databases::ILevelDatabase> activeDatabase_;
    host::Ref<ProgressionManager> activeProgressionManager_;
};

}  // namespace Lumfield::Ostrel::Common::LevelManagement
