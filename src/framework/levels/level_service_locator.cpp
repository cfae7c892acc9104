/*
 * Keeps one registration slot each for a level loader, a level database and a progression manager,
 * and hands out whichever is present. Registrations go through one shared routine that ignores a
 * repeat, throws on a second candidate and otherwise logs and stores. Lookups come in two forms:
 * the Active getters may return null, while the Require variants throw a message naming the
 * caller. A service therefore has to register before anything requires it.
 */
#include "framework/levels/level_service_locator.h"

#include <string>
#include <typeinfo>

#include "framework/core/ostrel_exception.h"
#include "framework/levels/i_level_database.h"
#include "framework/levels/i_level_loader.h"
#include "framework/levels/progression_manager.h"
#include "framework/utility/formatted_name.h"
#include "host/assets/describe.h"
#include "host/host.h"

namespace Lumfield::Ostrel::Common::LevelManagement {

namespace {

// The three steps every role shares. `isSame` and `isTaken` look at the
// current registration; `store` keeps the candidate.
template <class Candidate, class Store>
void Register(host::Log& log, const char* role, const char* roles, bool isSame, bool isTaken,
              const Candidate& candidate, Store&& store) {
    // This test has to come before the isTaken one: a service registering twice also finds its
    // slot taken, so the reverse order would throw where a warning is enough.
    if (isSame) {
        log.Warning(std::string("LevelServiceLocator: The same ") + role +
                    " is trying to register itself again. Ignoring.");
        return;
    }
    // Throwing here, ahead of store(), leaves the first registration untouched.
    if (isTaken)
        throw Core::OstrelCommonException(std::string("LevelServiceLocator: Multiple ") + roles +
                                          " detected! Check the module registry and make sure there is only one " +
                                          role + " registered.");
    // With a polymorphic candidate, typeid through the reference yields the concrete class, so the
    // log names the implementation and not the interface.
    log.Info(std::string("LevelServiceLocator: Registering ") + role + " (" +
             Utility::Extensions::GetFormattedName(typeid(candidate)) + ")");
    store();
}

// The host object behind a service, for its liveness.
template <class T>
host::Ref<host::Object> ModuleOf(T& service) {
    // The cast inspects the concrete object, so the interface itself need not derive from
    // host::Object. It yields null if the object is not one.
    return host::Ref<host::Object>(dynamic_cast<host::Object*>(&service));
}

}  // namespace

Loaders::ILevelLoader* LevelServiceLocator::ActiveLoader() const { return activeLoader_.Get(); }
Databases::ILevelDatabase* LevelServiceLocator::ActiveDatabase() const { return activeDatabase_.Get(); }
ProgressionManager* LevelServiceLocator::ActiveProgressionManager() const { return activeProgressionManager_.Get(); }

Loaders::ILevelLoader& LevelServiceLocator::RequireActiveLoader(std::string_view who) const {
    // The lookup is repeated on every call, so a loader whose asset has gone throws here just like
    // one that never registered.
    if (Loaders::ILevelLoader* loader = ActiveLoader()) return *loader;
    // `who` prefixes the message: passing "Menu" gives "Menu: No level loader is registered! ...".
    throw Core::OstrelCommonException(std::string(who) +
                                      ": No level loader is registered! Add a level loader to the module registry, "
                                      "after the LevelServiceLocator.");
}

Databases::ILevelDatabase& LevelServiceLocator::RequireActiveDatabase(std::string_view who) const {
    if (Databases::ILevelDatabase* database = ActiveDatabase()) return *database;
    throw Core::OstrelCommonException(std::string(who) +
                                      ": No level database is registered! Add a level database to the module registry.");
}

ProgressionManager& LevelServiceLocator::RequireActiveProgressionManager(std::string_view who) const {
    if (ProgressionManager* progression = ActiveProgressionManager()) return *progression;
    throw Core::OstrelCommonException(std::string(who) +
                                      ": No progression manager is registered! Add a ProgressionManager to the module "
                                      "registry, after the LevelServiceLocator.");
}

// Loader and database are compared as plain references: one that has been
// registered keeps its slot even once its asset is gone (it is then reported
// as absent by ActiveLoader/ActiveDatabase, never handed out).
void LevelServiceLocator::RegisterActiveLoader(Loaders::ILevelLoader& levelLoader) {
    // Both flags read the raw pointer, not the liveness reference. If loader A registers and its
    // asset is then destroyed, registering loader B gives isSame false and isTaken true, so it
    // throws.
    Register(GetHost().Log(), "level loader", "level loaders", activeLoader_.service == &levelLoader, activeLoader_.service != nullptr,
             levelLoader, [&] { activeLoader_ = {&levelLoader, ModuleOf(levelLoader)}; });
}

void LevelServiceLocator::RegisterActiveDatabase(Databases::ILevelDatabase& levelDatabase) {
    // The lambda captures by reference, which holds because Register calls it before returning and
    // never keeps it.
    Register(GetHost().Log(), "level database", "level databases", activeDatabase_.service == &levelDatabase,
             activeDatabase_.service != nullptr, levelDatabase,
             [&] { activeDatabase_ = {&levelDatabase, ModuleOf(levelDatabase)}; });
}

// The progression manager is compared by host identity: one the host has
// destroyed counts as absent, so a new one may register.
void LevelServiceLocator::RegisterActiveProgressionManager(ProgressionManager& progressionManager) {
    const bool isSame = activeProgressionManager_.Get() == &progressionManager;
    // IsAlive decides whether the slot is taken: if manager A was destroyed, B finds isTaken false
    // and replaces it, whereas a living A makes B throw.
    Register(GetHost().Log(), "progression manager", "progression managers", isSame, activeProgressionManager_.IsAlive(),
             progressionManager, [&] { activeProgressionManager_ = host::Ref<ProgressionManager>(&progressionManager); });
}

const host::TypeDescription& LevelServiceLocator::Describe() {
    // Built once, on the first call; later calls return the same object, so the reference stays
    // valid for callers that keep it.
    static const host::TypeDescription type = host::DescribeType<LevelServiceLocator>("LevelServiceLocator").Build();
    return type;
}

}  // namespace Lumfield::Ostrel::Common::LevelManagement
