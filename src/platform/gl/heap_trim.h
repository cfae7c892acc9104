#pragma once

namespace platform::gl {

// Gives the heap's free pages back to the system. Compiling shaders (on a
// software driver, with LLVM) takes and frees many megabytes at start-up,
// which the C library would otherwise keep resident for the whole run. Does
// nothing where the C library cannot (the browser build).
void ReturnFreeHeapPages();

}  // namespace platform::gl
