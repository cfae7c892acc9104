#pragma once

#include <memory>
#include <vector>

namespace host {

// The raw pointers of an owning list, to walk while callbacks may change it.
template <class T>
std::vector<T*> Snapshot(const std::vector<std::unique_ptr<T>>& list) {
    std::vector<T*> out;
    out.reserve(list.size());
    for (const auto& item : list) out.push_back(item.get());
    return out;
}

}  // namespace host
