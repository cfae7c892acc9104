/*
 * Destroys the scene object carrying this component when PerformAction runs, with the `immediate`
 * flag choosing between the host's two destroy calls.
 */
#include "framework/utility/destroy_on_init.h"

#include "host/assets/describe.h"
#include "host/host.h"

namespace Lumfield::Ostrel::Common::Utility {

void DestroyOnInit::PerformAction() {
    host::SceneObject& object = GetSceneObject();
    host::Host& host = GetHost();
    const std::string& name = object.Name();
    if (immediate) {
        // Logged before the destruction because name may refer to storage inside the object.
        host.Log().Warning("DestroyOnInit: calling DestroyImmediate on " + name + " gameObject.");
        // This component belongs to the destroyed object, so no member may be used after this
        // call.
        host.DestroyImmediate(object);
    } else {
        host.Log().Warning("DestroyOnInit: calling Destroy on " + name + " gameObject.");
        host.Destroy(object);
    }
}

const host::TypeDescription& DestroyOnInit::Describe() {
    static const host::TypeDescription type = host::DescribeType<DestroyOnInit>("DestroyOnInit")
                                                  .Base<InitActionComponent>()
                                                  .Field("immediate", &DestroyOnInit::immediate)
                                                  .Build();
    return type;
}

}  // namespace Lumfield::Ostrel::Common::Utility
