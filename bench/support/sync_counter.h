#pragma once

#include <cstddef>

namespace bench_support {

// Calls of fsync and fdatasync made by this program so far (its own and
// its libraries'). A benchmark program that links sync_counter.cpp has both
// replaced by counting ones that make the same system calls.
std::size_t SyncCount();

// Those of them made on the calling thread.
std::size_t SyncCountOnThisThread();

}  // namespace bench_support
