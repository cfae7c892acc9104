#pragma once

#include <cstddef>

namespace bench_support {

// Heap allocations made by this program so far. A benchmark program that
// links allocation_counter.cpp has the global operator new replaced by a
// counting one, so "allocates nothing" can be shown as a counter.
std::size_t AllocationCount();

}  // namespace bench_support
