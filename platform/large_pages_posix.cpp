#include "platform/large_pages.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace qordata {

namespace {
// From this size a buffer is rounded up to whole large pages: the rest of the
// last one costs less than the small pages' faults.
constexpr size_t kBulkFromBytes = kLargePageBytes / 2;

size_t WholeLargePages(size_t bytes) { return (bytes + kLargePageBytes - 1) / kLargePageBytes * kLargePageBytes; }

// Asks the system to back the whole large pages within [data, data + size) with
// large pages when they are first touched; advice only, which it may decline.
void AdviseLargePages(void* data, size_t size) {
#ifdef MADV_HUGEPAGE
  const uintptr_t start = (reinterpret_cast<uintptr_t>(data) + kLargePageBytes - 1) & ~(kLargePageBytes - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(kLargePageBytes - 1);
  if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
  (void)data;
  (void)size;
#endif
}

}  // namespace

void* AllocateBulk(size_t bytes) {
  if (bytes < kBulkFromBytes) return ::operator new(bytes);
  const size_t whole = WholeLargePages(bytes);
  void* memory = ::operator new(whole, std::align_val_t(kLargePageBytes));
  AdviseLargePages(memory, whole);
  return memory;
}

void FreeBulk(void* memory, size_t bytes) noexcept {
  if (bytes < kBulkFromBytes) {
    ::operator delete(memory);
  } else {
    ::operator delete(memory, std::align_val_t(kLargePageBytes));
  }
}

}  // namespace qordata
