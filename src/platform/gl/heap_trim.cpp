/*
 * Asks glibc to hand back free heap memory; does nothing elsewhere.
 */
#include "platform/gl/heap_trim.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform::gl {

void ReturnFreeHeapPages() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace platform::gl
