/*
 * Loads the module list and drives its entries through the two start-up passes. Bootstrap walks
 * the list twice and reaches each module through EntryAt, so an empty entry ends the start-up with
 * an exception.
 */
#include "framework/core/module_registry.h"

#include <fmt/format.h>

#include "framework/core/ostrel_exception.h"
#include "framework/utility/load_single_resource.h"
#include "host/assets/describe.h"

namespace Lumfield::Ostrel::Common::ModuleManagement {

ModuleRegistry& ModuleRegistry::Load() { return Utility::Utils::LoadSingleResource<ModuleRegistry>(ResourcePath); }

// The index must be below modules.size(), as operator[] does not check it. The index in the
// message is zero-based.
Module& ModuleRegistry::EntryAt(std::size_t index) const {
    if (Module* module = modules[index].Get()) return *module;
    throw Core::OstrelCommonException(fmt::format(
        "ModuleRegistry: the entry at index {} of modules is empty! Assign a module to it or remove it from the list.",
        index));
}

// With modules A and B the order is A first pass, B first pass, A second pass, B second pass, so a
// second pass can count on every first pass being done.
void ModuleRegistry::Bootstrap() {
    for (std::size_t i = 0; i < modules.size(); ++i) EntryAt(i).Bootstrap();
    for (std::size_t i = 0; i < modules.size(); ++i) EntryAt(i).BootstrapSecondPass();
}

const host::TypeDescription& ModuleRegistry::Describe() {
    static const host::TypeDescription type =
        host::DescribeType<ModuleRegistry>("ModuleRegistry").Field("modules", &ModuleRegistry::modules).Build();
    return type;
}

}  // namespace Lumfield::Ostrel::Common::ModuleManagement
