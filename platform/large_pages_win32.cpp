#include "platform/large_pages.h"

#include <new>

namespace qordata {

// Windows gives large pages only to a process holding the lock-pages privilege,
// which a desktop host does not have: buffers are plain heap memory.
void* AllocateBulk(size_t bytes) { return ::operator new(bytes); }

void FreeBulk(void* memory, size_t) noexcept { ::operator delete(memory); }

}  // namespace qordata
