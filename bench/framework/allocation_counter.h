#pragma once

#include <cstddef>

namespace framework_bench {

// Heap allocations made by this program so far (operator new is counted).
std::size_t AllocationCount();

}  // namespace framework_bench
