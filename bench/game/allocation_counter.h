#pragma once

#include <cstddef>

namespace game_bench {

// Heap allocations made by this program so far (operator new is counted).
std::size_t AllocationCount();

}  // namespace game_bench
