#pragma once

#include <cstdint>
#include <optional>

#include "host/core/ref.h"
#include "host/host.h"

namespace host {

// A component found by a search of the scenes (Host::FindComponent), kept
// while it lives. A search that found none is made again only once the
// hierarchy has changed (Host::HierarchyVersion), so a component that looks
// for one every frame pays for a search only when there can be a new answer.
template <class T>
class FoundComponent {
public:
    T* Get(const Host& host) {
        if (T* known = found_.Get()) return known;
        const std::uint64_t version = host.HierarchyVersion();
        if (noneAtVersion_ == version) return nullptr;
        found_ = Ref<T>(host.FindComponent<T>());
        noneAtVersion_ = found_ ? std::nullopt : std::optional<std::uint64_t>(version);
        return found_.Get();
    }

private:
    Ref<T> found_;
    std::optional<std::uint64_t> noneAtVersion_;
};

}  // namespace host
