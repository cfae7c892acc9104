/*
 * Replaces the global operator new and delete with malloc and free and counts requests in one
 * running total, which frees don't lower.
 */
#include "allocation_counter.h"

#include <cstdlib>
#include <new>

namespace {
std::size_t g_allocations = 0;
}

namespace game_bench {
std::size_t AllocationCount() { return g_allocations; }
}  // namespace game_bench

// Counting replacements of the global allocation functions.
void* operator new(std::size_t size) {
    ++g_allocations;
    // malloc(0) may return null, which would look like a failure, so zero becomes one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
