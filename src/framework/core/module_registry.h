#pragma once

#include <string_view>
#include <vector>

#include "framework/core/module.h"
#include "host/assets/asset.h"
#include "host/core/ref.h"

namespace host {
class TypeDescription;
}

namespace Lumfield::Ostrel::Common::ModuleManagement {

class Bootstrapper;

// The asset listing every module of the game, in bootstrap order. Found by
// the resource path "ModuleRegistry", which must be unique across all
// resource roots.
class ModuleRegistry : public host::Asset {
public:
    static const host::TypeDescription& Describe();
    static constexpr std::string_view TypeName = "ModuleRegistry";
    static constexpr std::string_view MenuName = "Lumfield/ModuleRegistry";
    static constexpr std::string_view ResourcePath = "ModuleRegistry";

    ModuleRegistry() = default;
    explicit ModuleRegistry(std::vector<host::Ref<Module>> modules) : modules(std::move(modules)) {}

    // Loads the registry afresh (nothing is cached); none or several fail.
    static ModuleRegistry& Load();

    // The first listed module that is a T (or derives from it), or nullptr.
    // Despite the name it returns one module.
    template <class T>
    T* GetModules() const {
        for (const auto& entry : modules)
            if (auto* found = dynamic_cast<T*>(entry.Get())) return found;
        return nullptr;
    }

    // Load() followed by GetModules<T>().
    template <class T>
    static T* LoadModule() {
        return Load().GetModules<T>();
    }

    const std::vector<host::Ref<Module>>& Modules() const { return modules; }

private:
    friend class Bootstrapper;

    // First pass: every entry's Bootstrap, from index 0 up; second pass:
    // every entry's BootstrapSecondPass, from index 0 up. A failure ends
    // the start-up where it happens.
    void Bootstrap();
    Module& EntryAt(std::size_t index) const;

    std::vector<host::Ref<Module>> modules;
};

}  // namespace Lumfield::Ostrel::Common::ModuleManagement
