/*
 * Invokes the event first and clears its listeners second; in the opposite order, listeners added
 * at run time would be gone before they could hear of the destruction.
 */
#include "game/gameplay/on_destroy_notifier.h"
#include "host/assets/describe.h"

namespace NumberCubes {

void OnDestroyNotifier::OnDestroy() {
    onDestroy.Invoke();
    onDestroy.RemoveAllListeners();
}

const host::TypeDescription& OnDestroyNotifier::Describe() {
    static const host::TypeDescription type = host::DescribeType<OnDestroyNotifier>("OnDestroyNotifier")
                                                  .Field("onDestroy", &OnDestroyNotifier::onDestroy)
                                                  .Build();
    return type;
}

}  // namespace NumberCubes
