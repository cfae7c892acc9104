#pragma once

#include "host/assets/asset.h"

namespace Lumfield::Ostrel::Common::ModuleManagement {

class ModuleRegistry;

// A configuration asset listed in the module registry. Start-up runs every
// module's Init in list order, then every module's InitSecondPass in list
// order. Concrete modules override only Init and InitSecondPass.
class Module : public host::Asset {
public:
    ~Module() override = default;

protected:
    Module() = default;

    virtual void Init() {}
    virtual void InitSecondPass() {}

private:
    friend class ModuleRegistry;

    // Reserved for the framework: the first and second start-up passes.
    virtual void Bootstrap() { Init(); }
    virtual void BootstrapSecondPass() { InitSecondPass(); }
};

}  // namespace Lumfield::Ostrel::Common::ModuleManagement
