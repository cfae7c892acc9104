#include "host/core/run_state.h"

#include <atomic>

namespace host {

std::size_t RunState::NextSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

void RunState::Clear() noexcept {
    while (!owned_.empty()) {
        Owned last = std::move(owned_.back());
        owned_.pop_back();
        values_[last.slot] = nullptr;
        last.holder.reset();  // may use the facades, and so make a value again
    }
    values_.clear();
}

}  // namespace host
