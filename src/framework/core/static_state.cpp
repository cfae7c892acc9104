/*
 * Keeps one process-wide list of reset functions, storing a function once however often it
 * registers, and runs them in registration order.
 */
#include "framework/core/static_state.h"

#include <algorithm>
#include <vector>

namespace Lumfield::Ostrel::Common::Core {

namespace {
std::vector<void (*)()>& Resets() {
    // Created on first use, so registering during static initialization also works.
    static std::vector<void (*)()> resets;
    return resets;
}
}  // namespace

void RegisterStaticStateReset(void (*reset)()) {
    auto& resets = Resets();
    if (std::find(resets.begin(), resets.end(), reset) == resets.end()) resets.push_back(reset);
}

void ResetAllStaticState() {
    for (auto* reset : Resets()) reset();
}

}  // namespace Lumfield::Ostrel::Common::Core
